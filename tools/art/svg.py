"""Small helpers for writing the game's sprite SVGs by hand-tuned code.

Only plain shapes, <g transform> and percentage-based gradients are used so
that the SDL_image SVG rasteriser draws everything the same way a browser
would.
"""
import math
import random
import re


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def rgb(h):
    h = h.lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hx(c):
    return '#%02x%02x%02x' % tuple(int(round(clamp(v, 0, 255))) for v in c)


def mix(a, b, t):
    if isinstance(a, str):
        a = rgb(a)
    if isinstance(b, str):
        b = rgb(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def light(c, t):
    return mix(c, (255, 255, 255), t)


def dark(c, t):
    return mix(c, (0, 0, 0), t)


def f(v):
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def pts(points):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in points)


def poly_path(points, close=True):
    d = 'M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in points)
    return d + (' Z' if close else '')


def rrect_path(x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    return ('M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s A%s,%s 0 0 1 %s,%s '
            'L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z') % tuple(
        f(v) for v in (x0 + r, y0, x1 - r, y0, r, r, x1, y0 + r, x1, y1 - r, r, r,
                       x1 - r, y1, x0 + r, y1, r, r, x0, y1 - r, x0, y0 + r, r, r,
                       x0 + r, y0))


def star_points(cx, cy, ro, ri, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def ngon(cx, cy, r, n, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip('_').replace('_', '-')
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return ' '.join(out)


class SVG:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def _id(self, p):
        self.n += 1
        return '%s%d' % (p, self.n)

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1.0
            if not isinstance(col, str):
                col = hx(col)
            out.append('<stop offset="%s%%" stop-color="%s" stop-opacity="%s"/>' % (f(off), col, f(op)))
        return ''.join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=100):
        i = self._id('l')
        self.defs.append('<linearGradient id="%s" x1="%s%%" y1="%s%%" x2="%s%%" y2="%s%%">%s</linearGradient>'
                         % (i, f(x1), f(y1), f(x2), f(y2), self._stops(stops)))
        return 'url(#%s)' % i

    def rad(self, stops, cx=50, cy=50, r=50):
        i = self._id('r')
        self.defs.append('<radialGradient id="%s" cx="%s%%" cy="%s%%" r="%s%%">%s</radialGradient>'
                         % (i, f(cx), f(cy), f(r), self._stops(stops)))
        return 'url(#%s)' % i

    def add(self, s):
        self.body.append(s)

    # element shortcuts ------------------------------------------------------
    def path(self, d, **kw):
        self.add('<path d="%s" %s/>' % (d, attrs(**kw)))

    def circle(self, cx, cy, r, **kw):
        self.add('<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw)))

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw)))

    def rect(self, x, y, w, h, rx=0, **kw):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                 % (f(x), f(y), f(w), f(h), f(rx), attrs(**kw)))

    def polygon(self, points, **kw):
        self.add('<polygon points="%s" %s/>' % (pts(points), attrs(**kw)))

    def group(self, transform=None, opacity=None):
        a = attrs(transform=transform, opacity=opacity)
        self.add('<g %s>' % a)

    def end(self):
        self.add('</g>')

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>\n%s\n</defs>\n%s\n</svg>\n') % (
            self.w, self.h, self.w, self.h, '\n'.join(self.defs), '\n'.join(self.body))


# ---------------------------------------------------------------------------
# Lettering: a rounded stroke alphabet on a 100-unit cap height.  Each glyph is
# a centre line; it is drawn as a thick round-capped stroke over a thicker
# dark outline stroke, which gives bubbly casual-game lettering.
GLYPHS = {
    '0': 'M28,0 C45,0 56,17 56,50 C56,83 45,100 28,100 C11,100 0,83 0,50 C0,17 11,0 28,0 Z',
    '1': 'M8,20 L28,3 L28,98',
    '2': 'M3,24 C5,9 16,0 29,0 C45,0 55,11 55,26 C55,41 46,51 34,62 L3,98 L56,98',
    '3': 'M4,13 C10,4 18,0 28,0 C44,0 53,10 53,24 C53,39 42,47 25,47 C44,47 56,57 56,73 '
         'C56,90 44,100 28,100 C16,100 6,94 2,85',
    '4': 'M40,98 L40,2 L2,68 L58,68',
    '5': 'M51,2 L10,2 L6,44 C12,40 20,38 28,38 C46,38 56,50 56,68 C56,88 44,100 28,100 '
         'C16,100 6,94 2,86',
    '6': 'M49,7 C43,2 36,0 30,0 C12,0 2,20 2,54 C2,84 12,100 29,100 C46,100 56,88 56,70 '
         'C56,52 46,42 30,42 C16,42 6,50 2,60',
    '7': 'M2,2 L56,2 L22,98',
    '8': 'M28,46 C14,46 6,38 6,24 C6,10 16,0 28,0 C40,0 50,10 50,24 C50,38 42,46 28,46 '
         'C12,46 2,56 2,72 C2,90 14,100 28,100 C42,100 54,90 54,72 C54,56 44,46 28,46 Z',
    '9': 'M7,93 C13,98 20,100 26,100 C44,100 54,80 54,46 C54,16 44,0 27,0 C10,0 0,12 0,30 '
         'C0,48 10,58 26,58 C40,58 50,50 54,40',
    'A': 'M2,98 L32,2 L62,98 M14,64 L50,64',
    'C': 'M54,18 C48,6 40,0 30,0 C12,0 2,20 2,50 C2,80 12,100 30,100 C40,100 48,94 54,82',
    'D': 'M6,2 L6,98 L26,98 C46,98 58,80 58,50 C58,20 46,2 26,2 Z',
    'E': 'M50,2 L6,2 L6,98 L50,98 M6,50 L42,50',
    'H': 'M4,2 L4,98 M56,2 L56,98 M4,50 L56,50',
    'L': 'M6,2 L6,98 L50,98',
    'M': 'M4,98 L4,2 L34,62 L64,2 L64,98',
    'O': 'M32,0 C52,0 64,20 64,50 C64,80 52,100 32,100 C12,100 0,80 0,50 C0,20 12,0 32,0 Z',
    'P': 'M6,98 L6,2 L30,2 C46,2 56,12 56,29 C56,46 46,56 30,56 L6,56',
    'R': 'M6,98 L6,2 L30,2 C46,2 54,12 54,27 C54,42 46,52 30,52 L6,52 M30,52 L54,98',
    'S': 'M52,15 C46,5 38,0 28,0 C14,0 4,8 4,24 C4,40 18,44 30,50 C44,56 54,62 54,76 '
         'C54,92 42,100 28,100 C16,100 6,94 2,84',
    'T': 'M0,2 L60,2 M30,2 L30,98',
    'V': 'M0,2 L28,98 L56,2',
    'W': 'M0,2 L17,98 L36,32 L55,98 L72,2',
    'Y': 'M0,2 L30,50 L60,2 M30,50 L30,98',
}


def glyph_bbox(ch):
    nums = [float(v) for v in re.findall(r'-?\d+(?:\.\d+)?', GLYPHS[ch])]
    xs, ys = nums[0::2], nums[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def text_width(s, unit_gap=22, space=40):
    w = 0
    for i, ch in enumerate(s):
        if ch == ' ':
            w += space
            continue
        x0, _, x1, _ = glyph_bbox(ch)
        w += x1 - x0
        if i < len(s) - 1:
            w += unit_gap
    return w


def lettering(svg, s, cx, cy, height, fill_top, fill_bot, outline, stroke=22, out=9,
              gap=22, shadow=0.35, gloss=0.45, per_letter=None, space=40, slant=0.0, halo=None):
    """Draws string s centred at (cx, cy); height is the centre-line cap height
    in pixels.  Returns the ink width in pixels."""
    k = height / 100.0
    total = text_width(s, gap + stroke * 0.0, space)
    x = cx - total * k / 2
    placed = []
    for ch in s:
        if ch == ' ':
            x += space * k
            continue
        x0, _, x1, _ = glyph_bbox(ch)
        placed.append((ch, x - x0 * k))
        x += (x1 - x0 + gap) * k
    y = cy - 50 * k
    sk = ' skewX(%s)' % f(slant) if slant else ''
    layers = []
    if shadow:
        layers.append(('shadow', None))
    if halo:
        layers.append(('halo', None))
    layers += [('outline', None), ('fill', None)]
    if gloss:
        layers.append(('gloss', None))
    for layer, _ in layers:
        for i, (ch, gx) in enumerate(placed):
            d = GLYPHS[ch]
            if layer == 'halo':
                tr = 'translate(%s,%s) scale(%s)%s' % (f(gx), f(y), f(k), sk)
                svg.path(d, transform=tr, fill='none', stroke=hx(halo), stroke_width=stroke + 4 * out,
                         stroke_linecap='round', stroke_linejoin='round')
                continue
            if layer == 'shadow':
                tr = 'translate(%s,%s) scale(%s)%s' % (f(gx), f(y + height * 0.07), f(k), sk)
                svg.path(d, transform=tr, fill='none', stroke='#000000', stroke_opacity=shadow,
                         stroke_width=stroke + (4 if halo else 2) * out, stroke_linecap='round', stroke_linejoin='round')
                continue
            tr = 'translate(%s,%s) scale(%s)%s' % (f(gx), f(y), f(k), sk)
            if layer == 'outline':
                col = outline if per_letter is None else per_letter[i % len(per_letter)][2]
                svg.path(d, transform=tr, fill='none', stroke=hx(col) if not isinstance(col, str) else col,
                         stroke_width=stroke + 2 * out, stroke_linecap='round', stroke_linejoin='round')
            elif layer == 'fill':
                if per_letter is None:
                    top, bot = fill_top, fill_bot
                else:
                    top, bot = per_letter[i % len(per_letter)][:2]
                g = svg.lin([(0, top), (55, mix(top, bot, 0.6)), (100, bot)])
                svg.path(d, transform=tr, fill='none', stroke=g, stroke_width=stroke,
                         stroke_linecap='round', stroke_linejoin='round')
            else:
                tr = 'translate(%s,%s) scale(%s)%s' % (f(gx - stroke * k * 0.12), f(y - stroke * k * 0.22),
                                                       f(k), sk)
                svg.path(d, transform=tr, fill='none', stroke='#ffffff', stroke_opacity=gloss,
                         stroke_width=stroke * 0.28, stroke_linecap='round', stroke_linejoin='round')
    return total * k


def sparkle(svg, x, y, r, col='#ffffff', op=1.0, thin=0.22):
    """Four-pointed twinkle."""
    p = [(x, y - r), (x + r * thin, y - r * thin), (x + r, y), (x + r * thin, y + r * thin),
         (x, y + r), (x - r * thin, y + r * thin), (x - r, y), (x - r * thin, y - r * thin)]
    svg.polygon(p, fill=col if isinstance(col, str) else hx(col), opacity=op)


def rng(seed):
    return random.Random(seed)
