#!/bin/sh
# A match through fieldcall-relay with 200 ms of delay and jitter between the two players: two
# network namespaces joined by a delaying link (vde2: a wirefilter between two switches, a tap
# device in each namespace). The relay and the creator are in one, the joiner in the other; the
# match must play to its end, the same on both machines, within the time limit. Skipped (exit
# 77) where namespaces or the vde2 tools cannot be had.
#
#   tests/online_delay_test.sh BIN_DIR [DELAY_MS]
set -u
BIN=$1
DELAY=${2:-100}  # each way: a round trip of twice this
skip() {
  echo "skipped: $*"
  exit 77
}
for tool in ip vde_switch wirefilter vde_plug2tap; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian packages iproute2 and vde2)"
done
[ "$(id -u)" = 0 ] || skip "network namespaces need root"
W=$(mktemp -d)
A=fieldcall-$$-a
B=fieldcall-$$-b
cleanup() {
  for pidfile in "$W"/*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  ip netns del "$A" 2>/dev/null
  ip netns del "$B" 2>/dev/null
  rm -rf "$W"
}
trap cleanup EXIT
trap "exit 1" INT TERM
ip netns add "$A" 2>"$W/ns.err" && ip netns add "$B" 2>>"$W/ns.err" || skip "cannot make network namespaces: $(cat "$W/ns.err")"
vde_switch -s "$W/sw1" -d -p "$W/sw1.pid" >/dev/null 2>&1 || skip "vde_switch does not start"
vde_switch -s "$W/sw2" -d -p "$W/sw2.pid" >/dev/null 2>&1 || skip "vde_switch does not start"
wirefilter -v "$W/sw1:$W/sw2" -d "$DELAY+40" --daemon --pidfile "$W/wirefilter.pid" >/dev/null 2>&1 || skip "wirefilter does not start"
n=1
for ns in "$A" "$B"; do
  ip netns exec "$ns" ip link set lo up
  ip netns exec "$ns" ip tuntap add dev fctap mode tap 2>/dev/null || skip "no tap device (/dev/net/tun)"
  ip netns exec "$ns" ip addr add "10.199.0.$n/24" dev fctap
  ip netns exec "$ns" ip link set fctap up
  ip netns exec "$ns" vde_plug2tap -s "$W/sw$n" -d -P "$W/plug$n.pid" fctap || skip "vde_plug2tap does not start"
  n=$((n + 1))
done

for d in a b; do
  mkdir -p "$W/$d"
  cp "$BIN/TMDO.DAT" "$BIN/TMDD.DAT" "$W/$d/"
done
ip netns exec "$A" "$BIN/fieldcall-relay" --listen 10.199.0.1:8765 2>"$W/relay.err" &
echo $! >"$W/relay.pid"
sleep 0.5
URL=ws://10.199.0.1:8765
start=$(date +%s)
env -u FIELDCALL_TRACE FIELDCALL_SEED=5 FIELDCALL_KEYS='11{Enter}31{Enter}YNPNxH202020{F1}xxxx' FIELDCALL_PLAYLOG="$W/a.log" \
  ip netns exec "$A" timeout 150 "$BIN/fieldcall" --headless --data "$W/a" --online "$URL" >"$W/a.out" 2>"$W/a.err" &
creator=$!
for i in $(seq 100); do
  grep -q '^room ' "$W/a.err" 2>/dev/null && break
  sleep 0.1
done
ROOM=$(sed -n 's/^room //p' "$W/a.err")
[ -n "$ROOM" ] || { echo "FAIL: no room"; cat "$W/a.err"; exit 1; }
env -u FIELDCALL_TRACE FIELDCALL_KEYS='202020{F2}' FIELDCALL_PLAYLOG="$W/b.log" \
  ip netns exec "$B" timeout 150 "$BIN/fieldcall" --headless --data "$W/b" --online "$URL" --room "$ROOM" >"$W/b.out" 2>"$W/b.err"
joiner=$?
wait $creator
status=$?
echo "match over the delayed link: $(($(date +%s) - start)) s"
cat "$W/a.out" "$W/b.out"
fail=0
[ $status = 0 ] || { echo "FAIL: the creator ended with $status: $(cat "$W/a.err")"; fail=1; }
[ $joiner = 0 ] || { echo "FAIL: the joiner ended with $joiner: $(cat "$W/b.err")"; fail=1; }
cmp -s "$W/a.log" "$W/b.log" || { echo "FAIL: the play logs differ"; fail=1; }
cmp -s "$W/a/GAM17.STS" "$W/b/GAM17.STS" || { echo "FAIL: the saved games differ"; fail=1; }
[ -s "$W/a.log" ] || { echo "FAIL: no play log"; fail=1; }
[ $fail = 0 ] && echo "ok: the same match on both sides"
exit $fail
