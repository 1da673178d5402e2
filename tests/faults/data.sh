# make_fault_data DIR: a small data directory for the real reader. The first
# page's links, one a line in columns 1-10 (line n on screen row n + 1):
#   1 a page, 2 an animation that pauses a minute, 3 a long tune,
#   4 a missing page (the error box), 5 an animation that waits for a click,
#   6 a picture, 7 an animation that shows blinking text and pauses 20 s.
make_fault_data() {
  local d=$1 i
  mkdir -p "$d"
  head -c 4096 /dev/zero | tr '\0' '\030' >"$d/vlmr.fnt"
  head -c 38400 /dev/zero | tr '\0' '\017' >"$d/kello"
  {
    printf '   1 110tkohdesiv\r\n   2 110atauko\r\n   3 110msavel\r\n   4 110tpuuttuu\r\n   5 110aodotus\r\n'
    printf '   6 110gkello\r\n   7 110avilkku\r\n+++\r\n'
    printf 'ALKUSIVU\r\ntauko\r\nsavel\r\npuuttuva sivu\r\nodotus\r\nkuva\r\nvilkku\r\n'
  } >"$d/vlmr"
  printf '+++\r\nKOHDESIVU\r\n' >"$d/kohdesiv"
  printf '\033[2J\033[5;5HTAUKO\033[65535p\r\n' >"$d/tauko"
  printf '\033[2J\033[5;5HODOTUS\033[w\r\n' >"$d/odotus"
  printf '\033[2J\033[5;5H\033[0;5mVILKKUVA TEKSTI\033[20000p\r\n' >"$d/vilkku"
  for i in $(seq 300); do printf '\270\001\046\002'; done >"$d/savel"
}
