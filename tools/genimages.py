#!/usr/bin/env python3
"""Draws the interface images of the application as PNG files.

Usage: genimages.py OUTPUT_DIR

Every image is drawn from simple shapes in a unit square, supersampled for smooth edges,
and written as "<name>.png" at its base size and "<name>@2x.png" at twice that size.
Glyph-like images also get a "<name>_darkbg" family drawn in light colours for the dark
appearance. The output is deterministic, so regenerating leaves unchanged files alone.
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # per pixel and axis


# Shapes: functions (x, y) -> bool over the unit square, y pointing down.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    inner, outer = (r - w / 2) ** 2, (r + w / 2) ** 2
    return lambda x, y: inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer


def segment(x1, y1, x2, y2, w):
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx - x, y1 + t * dy - y
        return px * px + py * py <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def round_rect(x1, y1, x2, y2, r):
    def inside(x, y):
        if not (x1 <= x <= x2 and y1 <= y <= y2):
            return False
        cx = min(max(x, x1 + r), x2 - r)
        cy = min(max(y, y1 + r), y2 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def arc(cx, cy, r, w, start, end):
    """Stroke of a circle between two angles in degrees, clockwise from three o'clock."""
    band = ring(cx, cy, r, w)

    def inside(x, y):
        if not band(x, y):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


# Colours: (r, g, b, a), straight alpha.

def rgb(hex_text, alpha=255):
    v = int(hex_text.lstrip('#'), 16)
    return (v >> 16 & 255, v >> 8 & 255, v & 255, alpha)


WHITE = rgb('#ffffff')


def render(layers, size):
    """Layers (shape, colour) painted in order with the over operator; rows of RGBA bytes."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    c = [0.0, 0.0, 0.0, 0.0]
                    for shape, colour in layers:
                        if shape(x, y):
                            a = colour[3] / 255.0
                            c = [colour[i] / 255.0 * a + c[i] * (1 - a) for i in range(3)] + [a + c[3] * (1 - a)]
                    for i in range(4):
                        acc[i] += c[i] / n
            alpha = acc[3]
            if alpha <= 0:
                row += bytes(4)
                continue
            row += bytes([min(255, round(acc[i] / alpha * 255)) for i in range(3)] + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = b''.join(b'\0' + r for r in rows)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path, 'wb') as f:
        f.write(data)


# The images. Each function takes the palette (light or dark appearance) and returns layers.

LIGHT = {'ink': rgb('#4a4f57'), 'accent': rgb('#2f6fd0'), 'soft': rgb('#8a9099')}
DARK = {'ink': rgb('#d8dce2'), 'accent': rgb('#7fb0ff'), 'soft': rgb('#a9afb8')}


def arrow_down(p):
    return [(polygon([(0.15, 0.3), (0.85, 0.3), (0.5, 0.75)]), p['ink'])]


def arrow_up(p):
    return [(polygon([(0.15, 0.7), (0.85, 0.7), (0.5, 0.25)]), p['ink'])]


def person(cx, scale, colour):
    head = circle(cx, 0.3, 0.17 * scale)
    body = minus(circle(cx, 0.98, 0.42 * scale), lambda x, y: y > 0.95)
    return [(union(head, body), colour)]


def user(p):
    return person(0.5, 1.0, p['ink'])


def group(p):
    return person(0.66, 0.8, p['soft']) + person(0.4, 1.0, p['ink'])


def guest(p):
    return person(0.5, 1.0, p['accent'])


def noguest(p):
    red = rgb('#d23b3b')
    return person(0.5, 1.0, p['soft']) + [(segment(0.15, 0.85, 0.85, 0.15, 0.1), red)]


def globe(p):
    c = p['accent']
    return [(ring(0.5, 0.5, 0.4, 0.08), c), (segment(0.1, 0.5, 0.9, 0.5, 0.07), c),
            (lambda x, y: ring(0.5, 0.5, 0.4, 0.07)(0.5 + (x - 0.5) * 2.2, y) and abs(x - 0.5) < 0.2, c),
            (segment(0.5, 0.1, 0.5, 0.9, 0.07), c)]


def badge(colour, glyph):
    return [(circle(0.5, 0.5, 0.46), colour)] + [(g, WHITE) for g in glyph]


CROSS = [segment(0.33, 0.33, 0.67, 0.67, 0.11), segment(0.67, 0.33, 0.33, 0.67, 0.11)]
INFO = [circle(0.5, 0.29, 0.065), segment(0.5, 0.44, 0.5, 0.74, 0.12)]
QUESTION = [arc(0.5, 0.38, 0.14, 0.1, 180, 90), segment(0.5, 0.52, 0.5, 0.6, 0.1), circle(0.5, 0.74, 0.06)]
CHECK = [segment(0.28, 0.52, 0.43, 0.67, 0.11), segment(0.43, 0.67, 0.72, 0.36, 0.11)]


def warning(_p=None):
    return [(polygon([(0.5, 0.06), (0.96, 0.9), (0.04, 0.9)]), rgb('#f2b01e')),
            (segment(0.5, 0.36, 0.5, 0.62, 0.1), rgb('#3a2e10')), (circle(0.5, 0.76, 0.055), rgb('#3a2e10'))]


def padlock(p):
    return [(arc(0.5, 0.42, 0.2, 0.09, 180, 0), p['ink']),
            (segment(0.3, 0.42, 0.3, 0.5, 0.09), p['ink']), (segment(0.7, 0.42, 0.7, 0.5, 0.09), p['ink']),
            (round_rect(0.2, 0.48, 0.8, 0.92, 0.08), rgb('#d9a21b')), (circle(0.5, 0.66, 0.06), p['ink'])]


def gear(p):
    teeth = [segment(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a),
                     0.5 + 0.44 * math.cos(a), 0.5 + 0.44 * math.sin(a), 0.13)
             for a in [i * math.pi / 4 for i in range(8)]]
    return [(minus(union(circle(0.5, 0.5, 0.32), *teeth), circle(0.5, 0.5, 0.12)), p['soft'])]


def app_icon(_p=None):
    shield = polygon([(0.5, 0.16), (0.78, 0.26), (0.76, 0.55), (0.5, 0.84), (0.24, 0.55), (0.22, 0.26)])
    return [(round_rect(0.04, 0.04, 0.96, 0.96, 0.2), rgb('#2f6fd0')),
            (shield, WHITE),
            (segment(0.37, 0.5, 0.47, 0.6, 0.07), rgb('#2f6fd0')),
            (segment(0.47, 0.6, 0.65, 0.38, 0.07), rgb('#2f6fd0'))]


def constant(layers):
    return lambda _p: layers


# name: (base size in pixels, drawing, has a dark-background family)
IMAGES = {
    'entrydown': (16, arrow_down, True),
    'entryup': (16, arrow_up, True),
    'user': (16, user, True),
    'group': (16, group, True),
    'guest': (16, guest, True),
    'noguest': (16, noguest, True),
    'global': (16, globe, True),
    'statusError': (32, constant(badge(rgb('#d23b3b'), CROSS)), False),
    'statusQuestion': (32, constant(badge(rgb('#2f6fd0'), QUESTION)), False),
    'statusWarning': (32, warning, False),
    'statusInfo': (32, constant(badge(rgb('#2f6fd0'), INFO)), False),
    'infoframe_success': (24, constant(badge(rgb('#2e9d4f'), CHECK)), False),
    'infoframe_warning': (24, warning, False),
    'infoframe_error': (24, constant(badge(rgb('#d23b3b'), CROSS)), False),
    'infoframe_locked': (24, padlock, True),
    'infoframe_default': (24, constant(badge(rgb('#8a9099'), INFO)), False),
    'infoframe_preference': (24, gear, True),
    'infoframe_notify': (24, constant(badge(rgb('#2f6fd0'), INFO)), False),
    'wyxpermissionscreator': (48, app_icon, False),
}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (size, draw, dark) in sorted(IMAGES.items()):
        families = [(name, LIGHT)] + ([(name + '_darkbg', DARK)] if dark else [])
        for stem, palette in families:
            layers = draw(palette)
            write_png(os.path.join(out, stem + '.png'), render(layers, size))
            write_png(os.path.join(out, stem + '@2x.png'), render(layers, 2 * size))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
