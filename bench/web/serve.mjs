// A static file server for the benchmark with the headers of Python's
// http.server: plain bytes (no compression), Last-Modified, no cache rules.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".woff": "font/woff", ".txt": "text/plain; charset=utf-8",
};

// mounts: [[urlPrefix, dir], ...], longest prefix first wins.
export function serve(mounts) {
  const sorted = [...mounts].sort((a, b) => b[0].length - a[0].length);
  let served = [];
  let last = Date.now();
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const mount = sorted.find(([prefix]) => url.startsWith(prefix));
    let file = mount && path.join(mount[1], url.slice(mount[0].length));
    if (mount && !file.startsWith(path.resolve(mount[1]))) file = null;
    if (file && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const body = fs.readFileSync(file);
    served.push({ file, bytes: body.length });
    last = Date.now();
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
      "Content-Length": body.length,
      // As Python's http.server sends it (what `make serve` runs).
      "Last-Modified": fs.statSync(file).mtime.toUTCString(),
    });
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        served: () => served,
        lastRequest: () => last,
        reset: () => {
          served = [];
          last = Date.now();
        },
        close: () => server.close(),
      });
    });
  });
}
