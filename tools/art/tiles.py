"""Board tiles, selection and hint markers."""
import math

from svg import SVG, dark, f, hx, light, mix, rrect_path, sparkle

# one colour theme per band of ten levels: (tile, alternate tile, border)
THEMES = [
    ((214, 228, 255), (176, 198, 246), (62, 78, 150)),
    ((206, 244, 222), (160, 222, 192), (38, 112, 92)),
    ((255, 226, 210), (246, 192, 182), (150, 66, 86)),
    ((88, 116, 148), (68, 94, 126), (24, 34, 56)),
]


def tile_sprite(alt):
    svg = SVG(400, 100)
    for k, (a, b, border) in enumerate(THEMES):
        x = 100 * k
        base = b if alt else a
        svg.rect(x, 0, 100, 100, fill=hx(border))
        svg.rect(x + 1, 1, 98, 98, rx=14, fill=hx(dark(border, 0.25)))
        g = svg.lin([(0, light(base, 0.28)), (60, base), (100, dark(base, 0.1))])
        svg.rect(x + 3, 3, 94, 93, rx=13, fill=g)
        # soft inner bevel: light top edge, darker bottom edge
        svg.rect(x + 3, 92, 94, 4, rx=2, fill=hx(dark(base, 0.25)), opacity=0.6)
        g = svg.lin([(0, '#ffffff', 0.45), (100, '#ffffff', 0)])
        svg.rect(x + 8, 6, 84, 26, rx=11, fill=g)
        if alt:
            # little studs in the corners set the alternate tile apart
            for dx, dy in ((14, 14), (86, 14), (14, 86), (86, 86)):
                svg.circle(x + dx, dy + 0.8, 3.6, fill=hx(dark(base, 0.3)), opacity=0.55)
                svg.circle(x + dx, dy, 3.2, fill=hx(light(base, 0.55)))
    return svg


def _ring_glow(svg, cx, cy, r_in, r_out, col, op):
    # a soft annulus faked with a radial gradient
    t = 100.0 * r_in / r_out
    g = svg.rad([(0, col, 0), (max(0, t - 12), col, 0), (t + (100 - t) * 0.35, col, op), (100, col, 0)])
    svg.circle(cx, cy, r_out, fill=g)


def select_sprite():
    svg = SVG(440, 110)
    gold = (255, 210, 60)
    for k in range(4):
        cx, cy = 55 + 110 * k, 55
        pulse = 0.5 - 0.5 * math.cos(k * math.pi / 2)   # 0, .5, 1, .5
        _ring_glow(svg, cx, cy, 38, 54, gold, 0.55 + 0.35 * pulse)
        svg.circle(cx, cy, 46, fill='none', stroke=hx(dark(gold, 0.45)), stroke_width=7)
        svg.circle(cx, cy, 46, fill='none', stroke=hx(gold), stroke_width=4.5)
        svg.circle(cx, cy, 46.8, fill='none', stroke='#fff8d0', stroke_width=1.5, stroke_opacity=0.9)
        for i in range(8):
            a = math.radians(i * 45 + k * 11.25)
            x, y = cx + 46 * math.cos(a), cy + 46 * math.sin(a)
            sparkle(svg, x, y, 6 + 2.5 * pulse if i % 2 == 0 else 4.5, op=0.95)
    return svg


def select2_sprite():
    svg = SVG(110, 110)
    cyan = (80, 230, 255)
    _ring_glow(svg, 55, 55, 38, 54, cyan, 0.7)
    svg.circle(55, 55, 46, fill='none', stroke=hx(dark(cyan, 0.5)), stroke_width=7)
    svg.circle(55, 55, 46, fill='none', stroke=hx(cyan), stroke_width=4.5)
    svg.circle(55, 55, 46.8, fill='none', stroke='#e8fcff', stroke_width=1.5, stroke_opacity=0.9)
    for i in range(4):
        a = math.radians(45 + 90 * i)
        x, y = 55 + 46 * math.cos(a), 55 + 46 * math.sin(a)
        svg.polygon([(x, y - 7), (x + 7, y), (x, y + 7), (x - 7, y)], fill='#ffffff',
                    stroke=hx(dark(cyan, 0.45)), stroke_width=1.5)
    return svg


def help_sprite():
    svg = SVG(440, 110)
    col = (140, 255, 150)
    for k in range(4):
        cx, cy = 55 + 110 * k, 55
        pulse = 0.5 - 0.5 * math.cos(k * math.pi / 2)
        _ring_glow(svg, cx, cy, 34, 52, col, 0.35 + 0.45 * pulse)
        svg.circle(cx, cy, 42, fill='none', stroke='#ffffff', stroke_width=3, stroke_opacity=0.55 + 0.4 * pulse)
        # four chevrons pointing at the unit, bobbing in and out
        off = 47 - 5 * pulse
        for i in range(4):
            a = math.radians(90 * i - 90)
            ux, uy = math.cos(a), math.sin(a)
            px, py = -uy, ux
            tip = (cx + ux * (off - 9), cy + uy * (off - 9))
            l = (cx + ux * (off + 2) + px * 9, cy + uy * (off + 2) + py * 9)
            r = (cx + ux * (off + 2) - px * 9, cy + uy * (off + 2) - py * 9)
            d = 'M%s,%s L%s,%s L%s,%s' % (f(l[0]), f(l[1]), f(tip[0]), f(tip[1]), f(r[0]), f(r[1]))
            svg.path(d, fill='none', stroke=hx(dark(col, 0.55)), stroke_width=7.5, stroke_linecap='round',
                     stroke_linejoin='round')
            svg.path(d, fill='none', stroke='#ffffff', stroke_width=4, stroke_linecap='round',
                     stroke_linejoin='round')
    return svg
