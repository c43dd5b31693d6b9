#!/usr/bin/env python3
"""Packs a desktop build's generated assets for the page, where every byte is downloaded:
the fonts keep only the characters the game can show, the sprite sheets' colour channels are
rounded to even values (at most 1 in 255 off, alpha untouched) and deflated again with zopfli,
and the PNGs are recompressed losslessly with zopflipng. Everything else is copied as it is.

    pack-assets.py ASSETS_DIR OUT_DIR
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

# The game's text is plain ASCII; Latin-1 and the common punctuation stay for safety.
FONT_UNICODES = 'U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122'
CCZ_HEADER = 16
PVR_HEADER = 52
# Odd channel values move up to the next even one (255 stays): an even value repeats, which
# deflate finds far more often.
EVEN = bytes(v if v % 2 == 0 or v == 255 else v + 1 for v in range(256))


def fail(message):
    sys.exit(f'pack-assets: {message}')


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        fail(f'{args[0]} failed: {done.stderr.decode(errors="replace").strip()}')
    return done.stdout


def pack_sheet(src, dst, work):
    data = open(src, 'rb').read()
    if len(data) < CCZ_HEADER or data[:4] != b'CCZ!':
        fail(f'{src} is not a .pvr.ccz file')
    try:
        pvr = bytearray(zlib.decompress(data[CCZ_HEADER:]))
    except zlib.error as e:
        fail(f'{src}: {e}')
    meta = int.from_bytes(pvr[48:52], 'little')
    start = PVR_HEADER + meta
    alpha = pvr[start + 3::4]
    pvr[start:] = pvr[start:].translate(EVEN)
    pvr[start + 3::4] = alpha
    raw = os.path.join(work, os.path.basename(src) + '.raw')
    with open(raw, 'wb') as f:
        f.write(pvr)
    # One iteration finds nearly all zopfli's gain at a fifteenth of its time.
    packed = run(['zopfli', '--zlib', '--i1', '-c', raw])
    if zlib.decompress(packed) != bytes(pvr):
        fail(f'{src}: zopfli gave a stream that does not inflate back')
    with open(dst, 'wb') as f:
        f.write(data[:CCZ_HEADER] + packed)


def pack(src, dst, work):
    name = os.path.basename(src)
    if name.endswith('.pvr.ccz'):
        pack_sheet(src, dst, work)
    elif name.endswith('.ttf'):
        run(['pyftsubset', src, f'--unicodes={FONT_UNICODES}', '--layout-features=*',
             '--glyph-names', '--name-IDs=*', '--notdef-outline', f'--output-file={dst}'])
    elif name.endswith('.png'):
        run(['zopflipng', '-y', '--iterations=1', src, dst])
    else:
        shutil.copyfile(src, dst)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        sys.exit(2)
    src_root, dst_root = sys.argv[1:]
    if not os.path.isdir(src_root):
        fail(f'{src_root} is not a folder')
    shutil.rmtree(dst_root, ignore_errors=True)
    with tempfile.TemporaryDirectory() as work, concurrent.futures.ThreadPoolExecutor() as pool:
        jobs = []
        for folder, _, files in os.walk(src_root):
            out = os.path.join(dst_root, os.path.relpath(folder, src_root))
            os.makedirs(out, exist_ok=True)
            for name in sorted(files):
                jobs.append(pool.submit(pack, os.path.join(folder, name), os.path.join(out, name),
                                        work))
        for job in jobs:
            job.result()


main()
