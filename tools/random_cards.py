#!/usr/bin/env python3
# Writes a card file of N cards of varied random text: python3 random_cards.py N SEED FILE.
# About a third of the texts are random codes 1..255, the rest words with accents; values
# are cents, a tenth zero and a tenth large or negative; dates and stamps any day.
import random, struct, sys, math
random.seed(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
sizes = [41,61,61,61,15,6,41,2,61,61,61]
words = "sunset harbour dawn portrait barn field river mountain street market café élan façade niño Zürich".split()
def real48(v):
    if v == 0: return bytes(6)
    m, e = math.frexp(abs(v))  # v = m*2^e, m in [0.5,1)
    exp = e - 1 + 129
    sig = round(m * 2**40)
    if sig >> 40: sig >>= 1; exp += 1
    frac = sig & ((1<<39)-1)
    g = frac | ((1<<39) if v < 0 else 0)
    return bytes([exp]) + g.to_bytes(5, 'little')
def text(cap):
    n = random.randint(0, cap)
    if random.random() < 0.7:
        s = b''
        while len(s) < n:
            w = random.choice(words).encode('cp437')
            s += w + b' '
        s = s[:n]
    else:
        s = bytes(random.randint(1, 255) for _ in range(n))
    return s
out = bytearray()
n = int(sys.argv[1])
for i in range(n):
    rec = bytearray()
    for f, size in enumerate(sizes, 1):
        if f == 6:
            r = random.random()
            v = 0 if r < 0.1 else (random.randint(0, 10**7)/100 if r < 0.9 else random.uniform(-1e12, 1e12))
            rec += real48(v)
        elif f == 8:
            rec += struct.pack('<H', random.choice([0, random.randint(1, 65535)]))
        else:
            t = text(size - 1)
            rec += bytes([len(t)]) + t + bytes(size - 1 - len(t))
    rec += struct.pack('<H', random.randint(0, 1)) + struct.pack('<H', random.randint(1, 65535)) + b'\0\0'
    assert len(rec) == 477
    out += rec
open(sys.argv[3] if len(sys.argv) > 3 else 'cards.vqd', 'wb').write(out)
