#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/failure.h"

DataFilesState DataFiles;

namespace {

// DOS upper case for the letters CP437 has in both cases.
uint8_t UpperCp437(uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x86: return 0x8F;  // å
    case 0x82: return 0x90;  // é
    case 0x81: return 0x9A;  // ü
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0xA4: return 0xA5;  // ñ
    default: return c;
  }
}

std::string UpperName(std::string_view cp437) {
  std::string s(cp437);
  for (char& c : s) c = char(UpperCp437(uint8_t(c)));
  return s;
}

int ErrorNumber(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case ENOMEM: return 203;
    default: return 5;
  }
}

int OpenPlain(const std::string& path, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  err = fd < 0 ? errno : 0;
  return fd;
}

}  // namespace

bool PlainDataName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

DosFile OpenDataFile(std::string_view name) {
  if (!PlainDataName(name)) Fail(2);
  std::string dir = DataDirectory.empty() ? std::string(".") : DataDirectory;
  std::string utf8 = Cp437ToUtf8(name);
  int err = 0;
  int fd = OpenPlain(dir + "/" + utf8, err);
  if (fd < 0 && err == ENOENT) {
    // No exact match: look for the name in any case, as DOS would.
    DIR* d = ::opendir(dir.c_str());
    if (!d) Fail(3);
    std::vector<std::string> matches;
    std::string wanted = UpperName(name);
    while (dirent* e = ::readdir(d)) {
      bool ok = true;
      std::string entry = Utf8ToCp437(e->d_name, &ok);
      if (ok && UpperName(entry) == wanted) matches.push_back(e->d_name);
    }
    ::closedir(d);
    if (matches.empty()) Fail(2);
    std::sort(matches.begin(), matches.end());
    fd = OpenPlain(dir + "/" + matches.front(), err);
  }
  if (fd < 0) Fail(ErrorNumber(err));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Fail(5);
  }
  DosFile f;
  f.fd_ = fd;
  f.size_ = uint64_t(st.st_size);
  return f;
}

DosFile::DosFile(DosFile&& o) noexcept { *this = std::move(o); }

DosFile& DosFile::operator=(DosFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = std::exchange(o.fd_, -1);
    size_ = o.size_;
    pos_ = o.pos_;
    std::memcpy(buf_, o.buf_, sizeof buf_);
    bufStart_ = o.bufStart_;
    bufEnd_ = o.bufEnd_;
    textEnded_ = o.textEnded_;
  }
  return *this;
}

DosFile::~DosFile() { Close(); }

void DosFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int DosFile::Peek() {
  if (bufStart_ == bufEnd_) {
    if (fd_ < 0) return -1;
    ssize_t n;
    do {
      n = ::read(fd_, buf_, sizeof buf_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail(5);
    bufStart_ = 0;
    bufEnd_ = size_t(n);
    if (n == 0) return -1;
  }
  return buf_[bufStart_];
}

int DosFile::Get() {
  int c = Peek();
  if (c >= 0) {
    ++bufStart_;
    ++pos_;
  }
  return c;
}

bool DosFile::TextEof() {
  if (textEnded_) return true;
  int c = Peek();
  if (c == 0x1A) textEnded_ = true;
  return c < 0 || c == 0x1A;
}

std::string DosFile::ReadLine(size_t maxLength) {
  std::string line;
  if (TextEof()) return line;
  for (;;) {
    int c = Peek();
    if (c < 0) break;
    if (c == 0x1A) {
      textEnded_ = true;
      break;
    }
    Get();
    if (c == 0x0D) {
      if (Peek() == 0x0A) Get();
      break;
    }
    if (line.size() < maxLength) line += char(c);
  }
  return line;
}

void DosFile::ReadBlock(uint8_t* dst, size_t n) {
  size_t got = 0;
  while (got < n) {
    int c = Peek();
    if (c < 0) Fail(100);
    size_t take = std::min(n - got, bufEnd_ - bufStart_);
    std::memcpy(dst + got, buf_ + bufStart_, take);
    bufStart_ += take;
    pos_ += take;
    got += take;
  }
}
