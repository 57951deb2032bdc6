"""HUD: digits, the LEVEL caption, the score bar and the top panel."""
import math

from svg import SVG, dark, f, hx, light, lettering, mix, rrect_path, sparkle

# digit styles: (frame w, h, cap height px, stroke units, outline units, top, bottom, outline)
DIGITS = {
    'spr_levelnumber': (38, 50, 31, 24, 9, (255, 255, 255), (150, 220, 255), (24, 40, 110)),
    'spr_scorenight': (38, 50, 31, 24, 9, (255, 250, 190), (255, 176, 30), (96, 40, 8)),
    'spr_scoreday': (28, 40, 24, 24, 10, (255, 255, 255), (222, 232, 255), (30, 26, 70)),
    'spr_scorebig': (64, 90, 58, 24, 8, (255, 252, 200), (255, 160, 20), (110, 36, 10)),
}


def digit_sprite(name):
    w, h, cap, stroke, out, top, bot, edge = DIGITS[name]
    svg = SVG(10 * w, h)
    for d in range(10):
        lettering(svg, str(d), w * d + w / 2, h / 2 - h * 0.03, cap, top, bot, edge, stroke=stroke, out=out,
                  shadow=0.3, gloss=0.5)
    return svg


def levelfont_sprite():
    svg = SVG(150, 44)
    lettering(svg, 'LEVEL', 75, 21, 27, (255, 255, 255), (255, 214, 110), (70, 30, 100), stroke=22, out=10,
              gap=18, shadow=0.3, gloss=0.5)
    return svg


def scorebar_sprite():
    svg = SVG(440, 22)
    g = svg.lin([(0, (255, 250, 170)), (35, (255, 214, 40)), (70, (255, 150, 20)), (100, (230, 96, 10))])
    svg.rect(0, 0, 440, 22, rx=11, fill=g)
    g = svg.lin([(0, '#ffffff', 0.85), (100, '#ffffff', 0.15)])
    svg.rect(5, 2.5, 430, 7, rx=3.5, fill=g)
    svg.rect(8, 17, 424, 2.5, rx=1.2, fill='#fff2a0', opacity=0.5)
    return svg


# Panel geometry, in panel-local pixels.  The panel is placed with its origin
# at screen (50,140) and origin (0,110), so screen = local + (50, 30).
PANEL_W, PANEL_H = 630, 200
BAR_WIN = (110, 124, 550, 146)      # transparent window the score bar shows through
CLOCK = (72, 115, 45)               # medallion centre and radius
DISPLAY = (324, 10, 602, 120)       # dark display holding LEVEL, level and score digits


def _panel_outline(i=0, dy=0):
    """Body with a raised tab over the display, as one path (inset by i)."""
    x0, y0, x1, y1, r = 4 + i, 30 + i + dy, 626 - i, 196 - i + dy, 32 - i
    tx0, tx1, ty, tr, f_ = 316 + i, 610 - i, 3 + i + dy, 24 - i, 12 + i
    p = []
    p.append('M%s,%s' % (x0 + r, y0))
    p.append('L%s,%s' % (tx0 - f_, y0))
    p.append('A%s,%s 0 0 0 %s,%s' % (f_, f_, tx0, y0 - f_))
    p.append('L%s,%s' % (tx0, ty + tr))
    p.append('A%s,%s 0 0 1 %s,%s' % (tr, tr, tx0 + tr, ty))
    p.append('L%s,%s' % (tx1 - tr, ty))
    p.append('A%s,%s 0 0 1 %s,%s' % (tr, tr, tx1, ty + tr))
    p.append('L%s,%s' % (tx1, y0 - f_))
    p.append('A%s,%s 0 0 0 %s,%s' % (f_, f_, tx1 + f_, y0))
    p.append('L%s,%s' % (x1 - r, y0))
    p.append('A%s,%s 0 0 1 %s,%s' % (r, r, x1, y0 + r))
    p.append('L%s,%s' % (x1, y1 - r))
    p.append('A%s,%s 0 0 1 %s,%s' % (r, r, x1 - r, y1))
    p.append('L%s,%s' % (x0 + r, y1))
    p.append('A%s,%s 0 0 1 %s,%s' % (r, r, x0, y1 - r))
    p.append('L%s,%s' % (x0, y0 + r))
    p.append('A%s,%s 0 0 1 %s,%s Z' % (r, r, x0 + r, y0))
    return ' '.join(p)


def uibar_sprite():
    svg = SVG(PANEL_W, PANEL_H)
    bx0, by0, bx1, by1 = BAR_WIN
    hole = rrect_path(bx0, by0, bx1, by1, 11)
    body = _panel_outline()
    # drop shadow
    svg.path(_panel_outline(0, 4) + ' ' + rrect_path(bx0 - 2, by0 - 2, bx1 + 2, by1 + 6, 13), fill='#000000',
             opacity=0.25, fill_rule='evenodd')
    rim = svg.lin([(0, (255, 236, 150)), (50, (236, 170, 60)), (100, (170, 96, 30))])
    svg.path(body + ' ' + hole, fill=rim, fill_rule='evenodd')
    g = svg.lin([(0, (128, 96, 220)), (45, (86, 58, 180)), (100, (52, 34, 128))])
    svg.path(_panel_outline(4) + ' ' + hole, fill=g, fill_rule='evenodd')
    # glossy top sheen
    gl = svg.lin([(0, '#ffffff', 0.35), (100, '#ffffff', 0)])
    svg.path(rrect_path(22, 36, 300, 70, 16), fill=gl)
    svg.path(rrect_path(328, 9, 598, 30, 10), fill=gl)
    # display
    x0, y0, x1, y1 = DISPLAY
    svg.path(rrect_path(x0 - 2, y0 - 1, x1 + 2, y1 + 2, 20), fill='#ffffff', opacity=0.25)
    dg = svg.lin([(0, (20, 14, 60)), (100, (44, 30, 104))])
    svg.path(rrect_path(x0, y0, x1, y1, 18), fill=dg)
    svg.path(rrect_path(x0 + 2, y0 + 2, x1 - 2, y0 + 12, 8), fill='#000000', opacity=0.25)
    svg.path('M%s,68 L%s,68' % (x0 + 16, x1 - 16), stroke='#ffffff', stroke_opacity=0.18, stroke_width=2,
             stroke_linecap='round')
    # "SCORE" label
    lettering(svg, 'SCORE', 218, 94, 24, (255, 255, 255), (200, 226, 255), (30, 20, 80), stroke=22, out=10,
              gap=18, shadow=0.3, gloss=0.45)
    # bar trough around the window
    ring = rrect_path(bx0 - 7, by0 - 6, bx1 + 7, by1 + 6, 17)
    tg = svg.lin([(0, (30, 20, 70)), (100, (70, 50, 150))])
    svg.path(ring + ' ' + hole, fill=tg, fill_rule='evenodd')
    svg.path(rrect_path(bx0 - 8, by0 - 7, bx1 + 8, by1 + 7, 18), fill='none', stroke='#ffffff',
             stroke_opacity=0.3, stroke_width=1.5)
    # stopwatch medallion
    cx, cy, r = CLOCK
    svg.circle(cx + 1, cy + 4, r + 3, fill='#000000', opacity=0.3)
    svg.rect(cx - 9, cy - r - 15, 18, 12, rx=4, fill=hx((150, 90, 30)))
    svg.rect(cx - 7, cy - r - 14, 14, 9, rx=3, fill=svg.lin([(0, (255, 236, 150)), (100, (214, 140, 50))]))
    svg.rect(cx - 4, cy - r - 5, 8, 8, fill=hx((190, 120, 40)))
    for a in (-45, 45):
        svg.group('rotate(%s %s %s)' % (a, cx, cy))
        svg.rect(cx - 6, cy - r - 8, 12, 10, rx=3, fill=hx((150, 90, 30)))
        svg.rect(cx - 4.5, cy - r - 7, 9, 7, rx=2, fill=hx((246, 196, 90)))
        svg.end()
    rg = svg.lin([(0, (255, 244, 170)), (50, (240, 176, 60)), (100, (160, 88, 24))])
    svg.circle(cx, cy, r + 2, fill=hx((120, 60, 20)))
    svg.circle(cx, cy, r, fill=rg)
    fg = svg.rad([(0, (70, 110, 220)), (70, (34, 50, 150)), (100, (16, 20, 80))], cx=45, cy=40, r=60)
    svg.circle(cx, cy, r - 7, fill=fg, stroke=hx((120, 60, 20)), stroke_width=1.5)
    for i in range(12):
        a = math.radians(i * 30)
        l0 = r - 12 if i % 3 == 0 else r - 10
        svg.path('M%s,%s L%s,%s' % (f(cx + l0 * math.cos(a)), f(cy + l0 * math.sin(a)),
                                     f(cx + (r - 8.5) * math.cos(a)), f(cy + (r - 8.5) * math.sin(a))),
                 stroke='#cfe0ff', stroke_opacity=0.8, stroke_width=2.2 if i % 3 == 0 else 1.4,
                 stroke_linecap='round')
    # glass sheen
    svg.ellipse(cx - 10, cy - 20, 20, 9, fill=svg.lin([(0, '#ffffff', 0.45), (100, '#ffffff', 0)]),
                transform='rotate(-25 %s %s)' % (cx - 10, cy - 20))
    sparkle(svg, 600, 40, 6, op=0.8)
    sparkle(svg, 22, 180, 5, op=0.6)
    return svg
