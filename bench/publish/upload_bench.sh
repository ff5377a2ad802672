# What the upload benchmarks share (sourced by them): calc EXPRESSION, seconds
# COMMAND..., and the files they send, made below $W:
#   $W/big.bin, also as $W/bigsite/big.bin: 200 MiB of random bytes;
#   $W/tree: 2,000 files of 1-20 KB of random bytes, d01/f001.htm to d20/f100.htm;
# with $tree_bytes, the tree's size in bytes.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# seconds COMMAND...: how long the command took, its output dropped.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    calc "$end - $start"
}

echo "preparing data in $W"
head -c $((200 * 1024 * 1024)) /dev/urandom >"$W/big.bin"
mkdir "$W/bigsite"
ln "$W/big.bin" "$W/bigsite/big.bin"
/usr/bin/python3 - "$W/tree" <<'PY'
import os, random, sys
random.seed(4)
root = sys.argv[1]
for d in range(1, 21):
    folder = os.path.join(root, "d%02d" % d)
    os.makedirs(folder)
    for f in range(1, 101):
        with open(os.path.join(folder, "f%03d.htm" % f), "wb") as out:
            out.write(os.urandom(random.randint(1024, 20 * 1024)))
PY
tree_bytes=$(du -sb "$W/tree" | cut -f1)
