"""The overlay over the play screen: its framed backdrop, the result board and
the three result stars.

The result board is drawn at (360, 440) over the overlay's play or restart
button at (360, 610), whose disc starts at y 524, so the board's panel ends
at y 511.  Its crest holds three star sockets where the earned result stars
land: spr_star1 at (250, 285), spr_star2 at (355, 255), spr_star3 at
(460, 285).  The score's digits (spr_scorebig at scale 0.8, the last one
centred at (475, 450), 65 px apart) sit in a row of seven digit cells, and
the crest falls away before x 575 so that the levels button at (616, 180)
stands clear of the panel.
"""
import math

from svg import SVG, hx, lettering, poly_path, rng, rrect_path, sparkle, star_points
from screens import W, H, gold_star
import units

BOARD_W, BOARD_H = 680, 330
BOARD_OX, BOARD_OY = 340, 250
BOARD_AT = (360, 440)
# board-local = screen - OFF
OFF = (BOARD_AT[0] - BOARD_OX, BOARD_AT[1] - BOARD_OY)

RESULT_STARS = (((250, 285), 44, -12), ((355, 255), 50, 0), ((460, 285), 44, 12))
STAR_BOX = 110
SCORE_Y, SCORE_LAST_X, SCORE_PITCH, SCORE_CELLS = 450, 475, 65, 7


def _local(x, y):
    return x - OFF[0], y - OFF[1]


def _board_outline(i):
    """The panel (screen x 40..680, y 246..511) with a crest rising to y 200
    between x 190 and 510 for the stars, inset by i."""
    x0, y0 = _local(40 + i, 246 + i)
    x1, y1 = _local(680 - i, 511 - i)
    r = 40 - i
    top = _local(0, 200 + i)[1]
    ra0, ra1 = _local(128 + i * 0.4, 0)[0], _local(190 + i * 0.4, 0)[0]
    rb0, rb1 = _local(510 - i * 0.4, 0)[0], _local(574 - i * 0.4, 0)[0]
    p = []
    for k in range(9):   # bottom-left corner
        a = math.radians(90 + 90 * k / 8)
        p.append((x0 + r + r * math.cos(a), y1 - r + r * math.sin(a)))
    for k in range(9):   # top-left corner
        a = math.radians(180 + 90 * k / 8)
        p.append((x0 + r + r * math.cos(a), y0 + r + r * math.sin(a)))

    def ramp(xa, xb, up):
        for k in range(1, 17):
            t = k / 16
            sm = t * t * (3 - 2 * t)
            p.append((xa + (xb - xa) * t, y0 + (top - y0) * (sm if up else 1 - sm)))
    p.append((ra0, y0))
    ramp(ra0, ra1, True)
    p.append((rb0, top))
    ramp(rb0, rb1, False)
    for k in range(9):   # top-right corner
        a = math.radians(270 + 90 * k / 8)
        p.append((x1 - r + r * math.cos(a), y0 + r + r * math.sin(a)))
    for k in range(9):   # bottom-right corner
        a = math.radians(90 * k / 8)
        p.append((x1 - r + r * math.cos(a), y1 - r + r * math.sin(a)))
    return poly_path(p)


def scoreboard_sprite():
    svg = SVG(BOARD_W, BOARD_H)
    rim = svg.lin([(0, (255, 236, 150)), (50, (236, 170, 60)), (100, (170, 96, 30))])
    fill = svg.lin([(0, (132, 98, 226)), (50, (92, 62, 186)), (100, (58, 38, 136))])
    svg.path(_board_outline(0), fill='#000000', opacity=0.3, transform='translate(0,5)')
    svg.path(_board_outline(0), fill=hx((120, 60, 20)))
    svg.path(_board_outline(1.5), fill=rim)
    svg.path(_board_outline(8), fill=fill)
    # sheen along the top of the crest and the shoulders
    g = svg.lin([(0, '#ffffff', 0.3), (100, '#ffffff', 0)])
    x0, y0 = _local(210, 210)
    x1, y1 = _local(490, 240)
    svg.path(rrect_path(x0, y0, x1, y1, 14), fill=g)
    # star sockets, engraved: a light lower lip under a dark hollow a little
    # larger than the star that lands in it
    for (sx, sy), ro, rot in RESULT_STARS:
        cx, cy = _local(sx, sy + 1)
        rs = ro + 4
        svg.polygon(star_points(cx, cy + 2.5, rs, rs * 0.5, rot=-90 + rot), fill='#ffffff', opacity=0.25,
                    stroke='#ffffff', stroke_width=5, stroke_opacity=0.25, stroke_linejoin='round')
        svg.polygon(star_points(cx, cy, rs, rs * 0.5, rot=-90 + rot), fill=hx((30, 16, 76)), opacity=0.8,
                    stroke=hx((30, 16, 76)), stroke_width=5, stroke_opacity=0.8, stroke_linejoin='round')
        svg.polygon(star_points(cx, cy + 3, rs * 0.78, rs * 0.39, rot=-90 + rot), fill=hx((70, 46, 150)),
                    opacity=0.55)
    # SCORE label
    lx, ly = _local(360, 369)
    lettering(svg, 'SCORE', lx, ly, 28, (255, 255, 255), (200, 226, 255), (40, 22, 96), stroke=22, out=10,
              gap=18, shadow=0.3, gloss=0.45)
    # the score display: a row of digit cells and PTS
    wx0, wy0 = _local(46, 398)
    wx1, wy1 = _local(672, 502)
    svg.path(rrect_path(wx0 - 3, wy0 - 3, wx1 + 3, wy1 + 3, 26), fill='#ffffff', opacity=0.3)
    svg.path(rrect_path(wx0, wy0, wx1, wy1, 23), fill=svg.lin([(0, (20, 12, 56)), (100, (50, 32, 112))]))
    svg.path(rrect_path(wx0 + 4, wy0 + 3, wx1 - 4, wy0 + 18, 10), fill='#000000', opacity=0.3)
    for k in range(SCORE_CELLS):
        cx, cy = _local(SCORE_LAST_X - SCORE_PITCH * k, SCORE_Y)
        svg.path(rrect_path(cx - 28, cy - 40, cx + 28, cy + 40, 10), fill='#ffffff', opacity=0.07)
        svg.path(rrect_path(cx - 28, cy - 1, cx + 28, cy + 1, 1), fill='#000000', opacity=0.2)
    px, py = _local(594, SCORE_Y + 1)
    lettering(svg, 'PTS', px, py, 30, (255, 250, 200), (255, 180, 40), (110, 36, 10), stroke=24, out=9,
              gap=18, shadow=0.3, gloss=0.45)
    for x, y, s in ((72, 268, 8), (648, 268, 7), (150, 224, 6), (560, 236, 5), (62, 386, 5), (656, 384, 6)):
        sparkle(svg, *_local(x, y), s, op=0.85)
    return svg


def result_star_sprite(i):
    """One earned star over its socket: the star's centre is one px below
    the sprite's origin, where the socket's centre is."""
    svg = SVG(STAR_BOX, STAR_BOX)
    _, ro, rot = RESULT_STARS[i]
    c = STAR_BOX / 2
    g = svg.rad([(0, (255, 250, 200), 0.8), (45, (255, 220, 90), 0.45), (100, (255, 200, 60), 0)])
    svg.circle(c, c, c - 1, fill=g)
    gold_star(svg, c, c + 1, ro, rot=rot)
    sparkle(svg, c + [-26, -30, -26][i], 30, 7, op=0.9)
    return svg


def overlay_sprite():
    """A dimmed veil with a gold frame round the screen above the banner
    strip, the same for the pause and the result."""
    svg = SVG(W, H)
    svg.rect(0, 0, W, H, fill=hx((18, 10, 44)), opacity=0.62)
    g = svg.rad([(0, '#000000', 0), (55, '#000000', 0.1), (85, '#000000', 0.35), (100, '#000000', 0.6)], r=72)
    svg.rect(0, 0, W, H, fill=g)
    # the framed window
    x0, y0, x1, y1 = 8, 12, 712, 1156
    svg.path(rrect_path(x0, y0 + 6, x1, y1 + 6, 44), fill='#000000', opacity=0.3)
    svg.path(rrect_path(x0 + 10, y0 + 10, x1 - 10, y1 - 10, 36),
             fill=svg.lin([(0, (60, 34, 130)), (45, (40, 22, 96)), (100, (26, 14, 66))]), opacity=0.97)
    # a soft spotlight behind the buttons and the board
    svg.ellipse(360, 420, 330, 330, fill=svg.rad([(0, '#c8a8ff', 0.28), (60, '#a080ff', 0.1), (100, '#a080ff', 0)]))
    r = rng(900)
    for _ in range(16):
        svg.circle(r.uniform(40, W - 40), r.uniform(60, 1110), r.uniform(40, 120), fill='#c8b0ff', opacity=0.035)
    for _ in range(26):
        sparkle(svg, r.uniform(40, W - 40), r.uniform(40, 1130), r.uniform(2.5, 6), op=r.uniform(0.25, 0.6))
    # a heap of pieces resting at the bottom of the window
    svg.ellipse(360, 1100, 300, 70, fill=svg.rad([(0, '#c8a8ff', 0.22), (100, '#c8a8ff', 0)]))
    for kind, x, y, s, rot in (('purple2', 214, 1082, 0.5, 14), ('cho4', 506, 1084, 0.5, -10),
                               ('cho3', 132, 1104, 0.55, -12), ('purple', 190, 1110, 0.6, 8),
                               ('green', 264, 1106, 0.62, 0), ('cho2', 448, 1106, 0.62, 10),
                               ('orange', 526, 1110, 0.6, -8), ('cho1', 590, 1106, 0.55, 6),
                               ('yellow', 356, 1090, 0.8, -6)):
        units.draw_unit(svg, kind, x, y, s, rot=rot)
    ring = rrect_path(x0, y0, x1, y1, 44) + ' ' + rrect_path(x0 + 10, y0 + 10, x1 - 10, y1 - 10, 36)
    svg.path(rrect_path(x0 - 2, y0 - 2, x1 + 2, y1 + 2, 46), fill='none', stroke=hx((110, 56, 18)), stroke_width=3)
    svg.path(ring, fill=svg.lin([(0, (255, 236, 150)), (50, (236, 170, 60)), (100, (190, 110, 36))]),
             fill_rule='evenodd')
    svg.path(rrect_path(x0 + 10, y0 + 10, x1 - 10, y1 - 10, 36), fill='none', stroke=hx((110, 56, 18)),
             stroke_width=2.5)
    svg.path(rrect_path(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 41), fill='none', stroke='#fff6c8', stroke_width=1.5,
             stroke_opacity=0.7)
    # gems at the corners
    for cx, cy in ((x0 + 17, y0 + 17), (x1 - 17, y0 + 17), (x0 + 17, y1 - 17), (x1 - 17, y1 - 17)):
        d = poly_path([(cx, cy - 16), (cx + 13, cy), (cx, cy + 16), (cx - 13, cy)])
        svg.path(d, fill=hx((110, 56, 18)), stroke=hx((110, 56, 18)), stroke_width=5, stroke_linejoin='round')
        svg.path(d, fill=svg.lin([(0, (255, 200, 240)), (100, (200, 60, 170))]))
        svg.path(poly_path([(cx, cy - 16), (cx + 13, cy), (cx, cy)]), fill='#ffffff', opacity=0.35)
    return svg
