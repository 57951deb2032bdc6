"""Backgrounds, pages, buttons, stars and the result board."""
import math

from svg import (SVG, dark, f, hx, light, lettering, mix, poly_path, rng, rrect_path, sparkle,
                 star_points)
import hud
import units

W, H = 720, 1280


# ---------------------------------------------------------------------------
# scenery
def sky(svg, stops):
    svg.rect(0, 0, W, H, fill=svg.lin(stops))


def rays(svg, cx, cy, n, op, length=1400, col='#ffffff'):
    for i in range(n):
        a0 = math.radians(i * 360.0 / n)
        a1 = a0 + math.radians(360.0 / n * 0.45)
        p = [(cx, cy), (cx + length * math.cos(a0), cy + length * math.sin(a0)),
             (cx + length * math.cos(a1), cy + length * math.sin(a1))]
        svg.polygon(p, fill=col, opacity=op)


def bokeh(svg, seed, n, y0, y1, cols, rmin=8, rmax=46, op=(0.06, 0.18)):
    r = rng(seed)
    for _ in range(n):
        x, y = r.uniform(-20, W + 20), r.uniform(y0, y1)
        rad = r.uniform(rmin, rmax)
        col = cols[r.randrange(len(cols))]
        g = svg.rad([(0, col, r.uniform(*op) * 1.6), (70, col, r.uniform(*op)), (100, col, 0)])
        svg.circle(x, y, rad, fill=g)


def twinkles(svg, seed, n, y0, y1, op=0.8, smax=9):
    r = rng(seed)
    for _ in range(n):
        sparkle(svg, r.uniform(10, W - 10), r.uniform(y0, y1), r.uniform(3, smax), op=r.uniform(0.4, op))


def hill(svg, y, amp, waves, phase, top, bot, edge=None):
    n = 48
    p = []
    for i in range(n + 1):
        x = -10 + (W + 20) * i / n
        yy = y + amp * math.sin(phase + waves * 2 * math.pi * i / n) + amp * 0.4 * math.sin(
            phase * 1.7 + 2.3 * waves * 2 * math.pi * i / n)
        p.append((x, yy))
    p += [(W + 10, H + 10), (-10, H + 10)]
    g = svg.lin([(0, top), (100, bot)])
    svg.path(poly_path(p), fill=g)
    if edge:
        svg.path('M' + ' L'.join('%s,%s' % (f(x), f(yy + 3)) for x, yy in p[:n + 1]), fill='none',
                 stroke=hx(edge), stroke_width=5, stroke_opacity=0.55, stroke_linecap='round')


def cloud(svg, x, y, s, op=0.85, col='#ffffff'):
    svg.group('translate(%s,%s) scale(%s)' % (f(x), f(y), f(s)), opacity=op)
    svg.ellipse(0, 8, 92, 26, fill='#000000', opacity=0.06)
    for cx, cy, r in ((-52, 0, 30), (-14, -20, 40), (30, -8, 34), (62, 4, 24), (0, 8, 34)):
        svg.circle(cx, cy, r, fill=col)
    svg.ellipse(-20, -30, 22, 9, fill='#ffffff', opacity=0.6)
    svg.end()


# ---------------------------------------------------------------------------
# buttons
SINK = 5     # how far a pressed button's face goes down


def icon(svg, d, edge, fill='#ffffff', w=7, gloss=True, **kw):
    svg.path(d, fill=hx(edge), stroke=hx(edge), stroke_width=w, stroke_linejoin='round', **kw)
    svg.path(d, fill=fill, stroke=fill, stroke_width=1, stroke_linejoin='round', **kw)


def stroke_icon(svg, d, edge, width, fill='#ffffff', out=3.5):
    svg.path(d, fill='none', stroke=hx(edge), stroke_width=width + 2 * out, stroke_linecap='round',
             stroke_linejoin='round')
    svg.path(d, fill='none', stroke=fill, stroke_width=width, stroke_linecap='round', stroke_linejoin='round')


def round_button(svg, cx, cy, r, base, pressed=False):
    """Glossy 3-D disc; returns the face centre for the icon.  Pressed, the
    face sinks 5 px onto its shadow and darkens."""
    if pressed:
        base = dark(base, 0.2)
    dy = SINK if pressed else 0
    svg.circle(cx, cy + 6, r, fill='#000000', opacity=0.28)
    svg.circle(cx, cy + dy, r, fill=hx(dark(base, 0.5)))
    svg.circle(cx, cy + dy + 2, r - 3, fill=hx(dark(base, 0.28)))
    g = svg.lin([(0, light(base, 0.45)), (50, base), (100, dark(base, 0.12))])
    svg.circle(cx, cy + dy - 1.5, r - 6, fill=g)
    g = svg.lin([(0, '#ffffff', 0.7 if not pressed else 0.45), (100, '#ffffff', 0.05)])
    svg.ellipse(cx, cy + dy - r * 0.45, r * 0.62, r * 0.33, fill=g)
    svg.ellipse(cx, cy + dy + r * 0.62, r * 0.45, r * 0.12, fill='#ffffff', opacity=0.15)
    return cx, cy + dy - 1.5


def pill_button(svg, x0, y0, x1, y1, base, pressed=False):
    """Glossy 3-D pill over a 6 px shadow; pressed, it sinks 5 px and darkens."""
    if pressed:
        base = dark(base, 0.2)
    dy = SINK if pressed else 0
    r = (y1 - y0) / 2
    svg.path(rrect_path(x0, y0 + 6, x1, y1, r), fill='#000000', opacity=0.28)
    y1 -= 6
    r = (y1 - y0) / 2
    svg.path(rrect_path(x0, y0 + dy, x1, y1 + dy, r), fill=hx(dark(base, 0.5)))
    svg.path(rrect_path(x0 + 3, y0 + dy + 5, x1 - 3, y1 + dy - 2, r - 3), fill=hx(dark(base, 0.28)))
    g = svg.lin([(0, light(base, 0.45)), (50, base), (100, dark(base, 0.1))])
    svg.path(rrect_path(x0 + 5, y0 + dy + 4, x1 - 5, y1 + dy - 6, r - 5), fill=g)
    g = svg.lin([(0, '#ffffff', 0.7 if not pressed else 0.45), (100, '#ffffff', 0.05)])
    svg.path(rrect_path(x0 + 16, y0 + dy + 8, x1 - 16, y0 + dy + (y1 - y0) * 0.45, (y1 - y0) * 0.2), fill=g)
    return (x0 + x1) / 2, (y0 + y1) / 2 + dy - 2


BLUE = (40, 150, 240)
GREEN = (60, 200, 60)
ORANGE = (255, 146, 24)
RED = (236, 52, 60)


def pause_sprite():
    svg = SVG(96, 96)
    cx, cy = round_button(svg, 48, 45, 42, BLUE)
    for dx in (-10, 10):
        icon(svg, rrect_path(cx + dx - 6, cy - 17, cx + dx + 6, cy + 17, 5), dark(BLUE, 0.6))
    return svg


def _arrow_path(cx, cy, s, right=True):
    p = [(-20, -7), (2, -7), (2, -19), (23, 0), (2, 19), (2, 7), (-20, 7)]
    if not right:
        p = [(-x, y) for x, y in p]
    return poly_path([(cx + x * s, cy + y * s) for x, y in p])


def arrow_sprite(right):
    svg = SVG(96, 96)
    col = ORANGE
    cx, cy = round_button(svg, 48, 45, 42, col)
    icon(svg, _arrow_path(cx + (2 if right else -2), cy, 1.0, right), dark(col, 0.6), w=8)
    return svg


def _triangle(cx, cy, s):
    return poly_path([(cx - 14 * s, cy - 22 * s), (cx + 22 * s, cy), (cx - 14 * s, cy + 22 * s)])


# The overlay's big discs: radius 80 with the face centre 6 px above the
# sprite's centre, so at (360, 610) the disc's top stays below the result
# board's panel (which ends at y 512).
BIG_R, BIG_CY = 80, 94


def resume_sprite():
    svg = SVG(200, 200)
    cx, cy = round_button(svg, 100, BIG_CY, BIG_R, GREEN)
    icon(svg, _triangle(cx + 6, cy, 1.8), dark(GREEN, 0.6), w=14)
    return svg


def _restart_icon(svg, cx, cy, s, edge):
    """A clockwise arrow round a circle, open at the top, its head at eleven
    o'clock pointing into the gap."""
    r = 30 * s
    a0, a1 = math.radians(-62), math.radians(232)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    d = 'M%s,%s A%s,%s 0 1 1 %s,%s' % (f(x0), f(y0), f(r), f(r), f(x1), f(y1))
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    hs = 15 * s
    tip = (x1 + tx * hs * 1.2, y1 + ty * hs * 1.2)
    head = [(x1 + nx * hs, y1 + ny * hs), tip, (x1 - nx * hs, y1 - ny * hs)]
    w = 12 * s
    svg.path(d, fill='none', stroke=hx(edge), stroke_width=w + 7 * s, stroke_linecap='round')
    svg.polygon(head, fill=hx(edge), stroke=hx(edge), stroke_width=7 * s, stroke_linejoin='round')
    svg.path(d, fill='none', stroke='#ffffff', stroke_width=w, stroke_linecap='round')
    svg.polygon(head, fill='#ffffff', stroke='#ffffff', stroke_width=1.5, stroke_linejoin='round')


def restart_sprite():
    svg = SVG(400, 200)
    for k in range(2):
        cx, cy = round_button(svg, 100 + 200 * k, BIG_CY, BIG_R, ORANGE, pressed=bool(k))
        _restart_icon(svg, cx, cy + 3, 1.3, dark(ORANGE, 0.6 + 0.1 * k))
    return svg


def _levels_icon(svg, cx, cy, edge):
    """Three by three little tiles: the level choice."""
    t, g = 10, 4.5
    for j in range(3):
        for i in range(3):
            x, y = cx + (i - 1) * (t + g), cy + (j - 1) * (t + g)
            d = rrect_path(x - t / 2, y - t / 2, x + t / 2, y + t / 2, 2.5)
            svg.path(d, fill=hx(edge), stroke=hx(edge), stroke_width=6, stroke_linejoin='round')
    for j in range(3):
        for i in range(3):
            x, y = cx + (i - 1) * (t + g), cy + (j - 1) * (t + g)
            svg.path(rrect_path(x - t / 2, y - t / 2, x + t / 2, y + t / 2, 2.5), fill='#ffffff')


LEVELS_BLUE = (56, 132, 246)


def levels_sprite():
    svg = SVG(192, 96)
    for k in range(2):
        cx, cy = round_button(svg, 48 + 96 * k, 45, 42, LEVELS_BLUE, pressed=bool(k))
        _levels_icon(svg, cx, cy + 1, dark(LEVELS_BLUE, 0.62 + 0.08 * k))
    return svg


def quit_sprite():
    svg = SVG(200, 110)
    cx, cy = pill_button(svg, 6, 6, 194, 104, RED)
    edge = dark(RED, 0.62)
    # door with an arrow walking out of it
    dx = cx - 22
    door = rrect_path(dx - 20, cy - 28, dx + 14, cy + 26, 4)
    svg.path(door, fill=hx(edge), stroke=hx(edge), stroke_width=7, stroke_linejoin='round')
    svg.path(door, fill='#ffffff')
    svg.path(poly_path([(dx - 15, cy - 23), (dx + 2, cy - 17), (dx + 2, cy + 27), (dx - 15, cy + 21)]),
             fill=hx(mix(RED, (255, 255, 255), 0.55)))
    svg.circle(dx - 2, cy + 3, 3, fill=hx(edge))
    stroke_icon(svg, 'M%s,%s L%s,%s' % (f(dx + 18), f(cy), f(dx + 48), f(cy)), edge, 9)
    stroke_icon(svg, 'M%s,%s L%s,%s L%s,%s' % (f(dx + 38), f(cy - 12), f(dx + 52), f(cy), f(dx + 38),
                                                f(cy + 12)), edge, 9)
    return svg


PLAY_W, PLAY_H = 340, 136


def playbutton_sprite():
    svg = SVG(2 * PLAY_W, PLAY_H)
    for k in range(2):
        x = PLAY_W * k
        cx, cy = pill_button(svg, x + 10, 8, x + PLAY_W - 10, PLAY_H - 4, GREEN, pressed=bool(k))
        edge = dark(GREEN, 0.62 + 0.08 * k)
        icon(svg, _triangle(cx - 92, cy, 1.0), edge, w=9)
        lettering(svg, 'PLAY', cx + 24, cy, 52, (255, 255, 255), (230, 255, 200), edge, stroke=24, out=10,
                  gap=18, shadow=0.25, gloss=0.4 if not k else 0.25)
    return svg


# ---------------------------------------------------------------------------
# stars
def gold_star(svg, cx, cy, ro, rot=0.0):
    outer = star_points(cx, cy, ro, ro * 0.48, rot=-90 + rot)
    base = (255, 200, 30)
    edge = dark(base, 0.55)
    d = poly_path(outer)
    svg.path(d, fill='#000000', opacity=0.25, stroke='#000000', stroke_width=ro * 0.16,
             stroke_linejoin='round', transform='translate(%s,%s)' % (f(ro * 0.03), f(ro * 0.09)))
    svg.path(d, fill=hx(edge), stroke=hx(edge), stroke_width=ro * 0.16, stroke_linejoin='round')
    n = len(outer)
    for i in range(n):
        a, b = outer[i], outer[(i + 1) % n]
        mx, my = (a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy
        ln = math.hypot(mx, my) or 1
        dd = (mx * -0.55 + my * -0.83) / ln
        col = light(base, 0.45 * dd) if dd > 0 else dark(base, 0.3 * -dd)
        svg.polygon([(cx, cy), a, b], fill=hx(col), stroke=hx(col), stroke_width=0.5, stroke_linejoin='round')
    g = svg.rad([(0, '#ffffff', 0.9), (100, '#ffffff', 0)])
    hxp, hyp = cx - ro * 0.2, cy - ro * 0.32
    svg.ellipse(hxp, hyp, ro * 0.22, ro * 0.11, fill=g, transform='rotate(-30 %s %s)' % (f(hxp), f(hyp)))


# ---------------------------------------------------------------------------
# full-screen pictures
def bgplay():
    svg = SVG(W, H)
    sky(svg, [(0, (112, 84, 214)), (30, (176, 116, 226)), (62, (255, 158, 196)), (100, (255, 206, 160))])
    rays(svg, 360, 120, 18, 0.045)
    bokeh(svg, 11, 40, 0, H, ['#ffffff', '#ffe0f0', '#d0f0ff'])
    cloud(svg, 90, 250, 0.9, 0.7)
    cloud(svg, 640, 262, 0.75, 0.6)
    hill(svg, 1060, 16, 1.5, 0.4, (150, 110, 220), (110, 70, 190))
    hill(svg, 1110, 18, 2.0, 2.1, (255, 150, 200), (230, 100, 170), edge=(255, 210, 235))
    hill(svg, 1170, 14, 1.2, 4.0, (120, 220, 170), (60, 170, 140), edge=(200, 255, 220))
    twinkles(svg, 12, 14, 240, 1260, op=0.7, smax=7)
    for kind, x, y, s, rot in (('yellow', 70, 1060, 0.5, -14), ('cho2', 180, 1118, 0.42, 10),
                               ('green', 470, 1120, 0.45, 0), ('cho3', 560, 1180, 0.4, -10),
                               ('purple', 300, 1200, 0.38, 12)):
        units.draw_unit(svg, kind, x, y, s, rot=rot)
    # board frame
    svg.path(rrect_path(0, 276, 720, 1004, 26), fill='#000000', opacity=0.18, transform='translate(0,6)')
    svg.path(rrect_path(1, 277, 719, 1003, 24), fill=hx((255, 240, 200)), opacity=0.85)
    svg.path(rrect_path(4, 280, 716, 1000, 22), fill=hx((70, 40, 130)))
    svg.path(rrect_path(8, 286, 712, 996, 16), fill=hx((40, 24, 90)))
    # empty score-bar trough seen through the HUD panel's window
    bx0, by0, bx1, by1 = hud.BAR_WIN
    svg.path(rrect_path(bx0 + 50 - 4, by0 + 30 - 4, bx1 + 50 + 4, by1 + 30 + 4, 14),
             fill=svg.lin([(0, (16, 10, 44)), (100, (50, 34, 110))]))
    svg.path(rrect_path(bx0 + 56, by0 + 40, bx1 + 44, by1 + 28, 4), fill='#ffffff', opacity=0.06)
    return svg


TITLE_COLS = [
    ((200, 255, 170), (40, 190, 70), (10, 80, 30)),
    ((255, 220, 160), (255, 130, 20), (120, 50, 0)),
    ((255, 255, 190), (255, 200, 20), (130, 80, 0)),
    ((230, 200, 255), (140, 70, 230), (50, 20, 110)),
    ((255, 200, 240), (236, 70, 186), (110, 20, 80)),
]


def bgstart():
    svg = SVG(W, H)
    sky(svg, [(0, (56, 30, 140)), (35, (140, 60, 200)), (70, (255, 110, 170)), (100, (255, 190, 120))])
    rays(svg, 360, 420, 20, 0.06)
    bokeh(svg, 21, 50, 0, H, ['#ffffff', '#ffd0f0', '#c0e8ff'])
    twinkles(svg, 22, 30, 20, 1100, op=0.9)
    g = svg.rad([(0, '#ffffff', 0.45), (60, '#ffe0ff', 0.15), (100, '#ffffff', 0)])
    svg.ellipse(360, 410, 360, 240, fill=g)
    cloud(svg, 110, 700, 1.1, 0.8)
    cloud(svg, 620, 660, 0.9, 0.75)
    hill(svg, 1000, 22, 1.3, 0.9, (160, 100, 230), (100, 60, 190))
    hill(svg, 1080, 20, 1.8, 2.7, (255, 140, 200), (220, 90, 160), edge=(255, 210, 235))
    hill(svg, 1160, 16, 1.1, 4.2, (110, 214, 160), (50, 160, 130), edge=(200, 255, 220))
    # play button pedestal glow
    g = svg.rad([(0, '#ffffff', 0.55), (50, '#fff0c0', 0.25), (100, '#ffffff', 0)])
    svg.ellipse(360, 905, 230, 110, fill=g)
    # gems tumbling around
    for kind, x, y, s, rot in (('yellow', 90, 170, 0.9, -15), ('purple2', 620, 150, 0.85, 12),
                               ('cho1', 70, 600, 0.8, 8), ('cho2', 650, 590, 0.85, -10),
                               ('yellow', 110, 840, 0.7, -6), ('orange', 614, 836, 0.7, 14),
                               ('green', 600, 1096, 0.75, 10), ('purple', 110, 1080, 0.85, -8),
                               ('cho4', 360, 1112, 0.7, 0), ('cho2', 250, 110, 0.5, 20),
                               ('orange', 480, 90, 0.5, -20)):
        units.draw_unit(svg, kind, x, y, s, rot=rot)
    # three of a kind in a row, lit up as a match
    svg.ellipse(360, 716, 210, 70, fill=svg.rad([(0, '#fff8d0', 0.7), (55, '#ffe890', 0.3), (100, '#ffffff', 0)]))
    svg.path(rrect_path(250, 711, 470, 721, 5), fill='#ffffff', opacity=0.7)
    for x, rot in ((262, -8), (360, 0), (458, 8)):
        units.draw_unit(svg, 'cho3', x, 712, 0.95, rot=rot)
    for x, y, r in ((206, 680, 10), (516, 690, 11), (312, 660, 7), (410, 764, 8), (360, 650, 6)):
        sparkle(svg, x, y, r, op=0.95)
    # title
    lettering(svg, 'MATCH', 360, 330, 120, None, None, None, stroke=26, out=10, gap=30, shadow=0.35,
              gloss=0.55, per_letter=TITLE_COLS, halo=(255, 255, 255))
    three = [((200, 230, 255), (40, 110, 240), (10, 30, 110)), ((255, 190, 190), (228, 30, 52), (100, 0, 20)),
             ((190, 255, 250), (18, 190, 200), (0, 70, 80)), ((255, 220, 160), (255, 130, 20), (120, 50, 0)),
             ((255, 255, 190), (255, 200, 20), (130, 80, 0))]
    lettering(svg, 'THREE', 360, 495, 120, None, None, None, stroke=26, out=10, gap=30, shadow=0.35,
              gloss=0.55, per_letter=three, halo=(255, 255, 255))
    for x, y, s in ((120, 250, 14), (610, 260, 12), (640, 430, 10), (80, 470, 10), (360, 590, 9)):
        sparkle(svg, x, y, s, op=0.95)
    return svg
