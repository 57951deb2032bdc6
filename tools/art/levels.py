"""The level-select screen: four world pages, the next level's ring and the
star marks of won levels.

Every place of the 4 x 5 grid stands at a button position (x, y).  The page
picture carries the place's card, its star band [x-56, x+56] x [y-80, y-40]
(the star mark covers [x-60, x+60] x [y-82, y-38]) and its numbered disc,
centred at (x, y + DISC_DY).  The level button is only a ring round that
disc: its whole box, [x-65, x+65] x [y-36, y+70], stays below its own star
mark and above the star mark of the place underneath.
"""
import math

from svg import SVG, dark, f, hx, light, lettering, mix, poly_path, rng, rrect_path, sparkle
from screens import W, H, bokeh, cloud, gold_star, hill, rays, sky, twinkles

GRID_X = (145, 290, 435, 580)
GRID_Y = (265, 440, 615, 790, 965)

DISC_DY = 17          # the number disc's centre lies this far below the button position
DISC_R = 40           # outer radius of the disc's rim
BUTTON_W, BUTTON_H = 130, 106
BUTTON_OX, BUTTON_OY = 65, 36
RING_R = 43.5         # centre line of the next level's ring


# ---------------------------------------------------------------------------
# the next level's ring
def levelbutton_sprite():
    """A gold ring whose sixteen beads turn clockwise.  The game shows the
    frames 0, 3, 2, 1, 0 ... (speed 3 of 4), one per game frame, so frame k
    turns the beads by -k/4 of their spacing: the ring then moves a quarter
    bead forward every frame, a smooth turn with no blink."""
    svg = SVG(BUTTON_W * 4, BUTTON_H)
    gold = (255, 206, 40)
    beads = 16
    step = 360.0 / beads
    for k in range(4):
        cx, cy = BUTTON_W * k + BUTTON_OX, BUTTON_OY + DISC_DY
        g = svg.rad([(0, '#fff6b0', 0), (70, '#fff6b0', 0), (79, '#fff2a0', 0.9), (90, gold, 0.45),
                     (100, gold, 0)])
        svg.circle(cx, cy, 53, fill=g)
        svg.circle(cx, cy + 1.5, RING_R, fill='none', stroke='#5a2c00', stroke_width=11, stroke_opacity=0.55)
        svg.circle(cx, cy, RING_R, fill='none', stroke=hx((150, 78, 0)), stroke_width=10)
        rg = svg.lin([(0, (255, 250, 190)), (45, (255, 208, 50)), (100, (232, 128, 10))])
        svg.circle(cx, cy, RING_R, fill='none', stroke=rg, stroke_width=7)
        svg.circle(cx, cy, RING_R + 1.6, fill='none', stroke='#fffbe0', stroke_width=1.4, stroke_opacity=0.8)
        for i in range(beads):
            a = math.radians(-90 + i * step - k * step / 4)
            bx, by = cx + RING_R * math.cos(a), cy + RING_R * math.sin(a)
            hg = svg.rad([(0, '#ffffff', 0.95), (45, '#fffbd0', 0.6), (100, '#fff0a0', 0)])
            svg.circle(bx, by, 5.5, fill=hg)
            svg.circle(bx, by, 2.1, fill='#ffffff')
        for sx, sy, sr in ((-57, -14, 7), (58, 10, 6), (-50, 30, 4), (52, -30, 4.5)):
            sparkle(svg, cx + sx, cy + sy, sr, col='#fffbe0', op=0.95)
    return svg


# ---------------------------------------------------------------------------
# star marks: one, two or three stars, so the frames differ by count
STAR_LAYOUT = (
    ((60, 23, 18.5, 0),),
    ((41, 23, 17, -8), (79, 23, 17, 8)),
    ((22, 25, 15.5, -12), (60, 21, 18.5, 0), (98, 25, 15.5, 12)),
)


def starlevel_sprite():
    svg = SVG(360, 44)
    for k, layout in enumerate(STAR_LAYOUT):
        for sx, sy, ro, rot in layout:
            gold_star(svg, 120 * k + sx, sy, ro, rot=rot)
    return svg


# ---------------------------------------------------------------------------
# scenery of the four worlds
def _flower(svg, x, y, r, petal, centre=(255, 214, 60)):
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        svg.circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.72, fill=hx(petal))
    svg.circle(x, y, r * 0.62, fill=hx(centre))
    svg.circle(x - r * 0.18, y - r * 0.2, r * 0.22, fill='#ffffff', opacity=0.6)


def _bush(svg, x, y, s, col):
    for dx, dy, r in ((-30, 6, 26), (0, -8, 34), (32, 4, 26)):
        svg.circle(x + dx * s, y + dy * s, r * s, fill=hx(dark(col, 0.25)))
    for dx, dy, r in ((-30, 4, 23), (0, -10, 31), (32, 2, 23)):
        g = svg.lin([(0, light(col, 0.25)), (100, col)])
        svg.circle(x + dx * s, y + dy * s, r * s, fill=g)
    svg.ellipse(x - 6 * s, y - 26 * s, 16 * s, 7 * s, fill='#ffffff', opacity=0.3)


def _tree(svg, x, y, s):
    svg.path(rrect_path(x - 7 * s, y - 40 * s, x + 7 * s, y + 4 * s, 4 * s), fill=hx((120, 76, 40)))
    _bush(svg, x, y - 62 * s, s * 1.1, (70, 176, 80))


def meadow(svg):
    sky(svg, [(0, (70, 158, 245)), (55, (150, 214, 255)), (100, (215, 246, 226))])
    rays(svg, 650, 40, 18, 0.07)
    svg.circle(650, 40, 120, fill=svg.rad([(0, '#fffbd0', 0.7), (100, '#fffbd0', 0)]))
    svg.circle(650, 40, 52, fill=svg.rad([(0, '#fffbe8'), (70, '#fff2a0'), (100, '#ffd84a')]))
    bokeh(svg, 400, 30, 0, H, ['#ffffff', '#fffbd0'])
    for x, y, s, op in ((60, 190, 0.8, 0.75), (690, 520, 0.9, 0.65), (20, 860, 0.7, 0.6), (700, 940, 0.6, 0.55)):
        cloud(svg, x, y, s, op)
    hill(svg, 1045, 22, 1.4, 0.5, (150, 226, 120), (100, 190, 96), edge=(214, 255, 190))
    _tree(svg, 684, 1112, 0.75)
    _tree(svg, 34, 1104, 0.62)
    hill(svg, 1115, 18, 2.0, 2.0, (96, 204, 108), (56, 156, 82), edge=(186, 255, 186))
    _bush(svg, 360, 1112, 0.8, (60, 170, 80))
    hill(svg, 1185, 14, 1.3, 3.5, (64, 174, 92), (34, 124, 64), edge=(150, 240, 160))
    r = rng(410)
    for _ in range(26):
        x, y = r.uniform(190, 530), r.uniform(1125, 1165)
        _flower(svg, x, y, r.uniform(4, 6.5), [(255, 255, 255), (255, 140, 190), (255, 230, 90)][r.randrange(3)])
    for x, y in ((40, 1150), (690, 1140), (260, 1090), (470, 1094)):
        _flower(svg, x, y, 7, (255, 120, 160))
    twinkles(svg, 500, 12, 170, 1240, op=0.8, smax=7)


def _lollipop(svg, x, y, r, stick, cols):
    svg.path(rrect_path(x - 4, y, x + 4, y + stick, 3), fill='#fff6f0', stroke='#d0a0b0', stroke_width=1.5)
    svg.circle(x + 2, y + 4, r, fill='#000000', opacity=0.15)
    svg.circle(x, y, r, fill=hx(dark(cols[0], 0.35)))
    svg.circle(x, y, r - 2.5, fill=hx(cols[0]))
    p = []
    for i in range(120):
        t = i / 119.0
        a = t * 3.2 * 2 * math.pi
        rr = (r - 4) * t
        p.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    svg.path(poly_path(p, close=False), fill='none', stroke=hx(cols[1]), stroke_width=r * 0.22,
             stroke_linecap='round', stroke_linejoin='round')
    svg.ellipse(x - r * 0.35, y - r * 0.45, r * 0.35, r * 0.18, fill='#ffffff', opacity=0.55,
                transform='rotate(-30 %s %s)' % (f(x - r * 0.35), f(y - r * 0.45)))


def _wrapped_candy(svg, x, y, s, rot, col):
    svg.group('translate(%s,%s) rotate(%s) scale(%s)' % (f(x), f(y), f(rot), f(s)))
    edge = hx(dark(col, 0.45))
    for sg in (-1, 1):
        svg.polygon([(sg * 14, 0), (sg * 34, -14), (sg * 30, 0), (sg * 34, 14)], fill=hx(light(col, 0.2)),
                    stroke=edge, stroke_width=2, stroke_linejoin='round')
    svg.ellipse(0, 0, 18, 14, fill=hx(col), stroke=edge, stroke_width=2)
    for dx in (-8, 0, 8):
        svg.path('M%s,-12 L%s,12' % (f(dx + 3), f(dx - 3)), stroke='#ffffff', stroke_width=3, stroke_opacity=0.6)
    svg.ellipse(-5, -6, 7, 3, fill='#ffffff', opacity=0.6)
    svg.end()


def _frosting_hill(svg, y, amp, waves, phase, cake, icing, seed):
    """A cake layer under an icing layer whose edge drips."""
    n = 60
    top = []
    for i in range(n + 1):
        x = -10 + (W + 20) * i / n
        top.append((x, y + amp * math.sin(phase + waves * 2 * math.pi * i / n)))
    g = svg.lin([(0, cake), (100, dark(cake, 0.25))])
    svg.path(poly_path(top + [(W + 10, H + 10), (-10, H + 10)]), fill=g)
    r = rng(seed)
    bottom = []
    for i in range(n, -1, -1):
        x, yy = top[i]
        bottom.append((x, yy + 20))
    drips = []
    for _ in range(9):
        drips.append((r.uniform(0, W), r.uniform(14, 34)))
    d = poly_path(top + bottom)
    svg.path(d, fill=hx(icing))
    for dx, ln in drips:
        i = int((dx + 10) / (W + 20) * n)
        yy = top[i][1] + 14
        svg.path(rrect_path(dx - 7, yy - 6, dx + 7, yy + ln, 7), fill=hx(icing))
    svg.path('M' + ' L'.join('%s,%s' % (f(x), f(yy + 4)) for x, yy in top), fill='none', stroke='#ffffff',
             stroke_width=4, stroke_opacity=0.6, stroke_linecap='round')


def _sprinkles(svg, seed, n, y0, y1):
    r = rng(seed)
    cols = ['#ffffff', '#ff6fa8', '#7ad8ff', '#ffe46a', '#9dff9a', '#c49bff']
    for _ in range(n):
        x, y, a = r.uniform(0, W), r.uniform(y0, y1), r.uniform(0, 180)
        svg.path(rrect_path(x - 6, y - 2, x + 6, y + 2, 2), fill=cols[r.randrange(len(cols))], opacity=0.8,
                 transform='rotate(%s %s %s)' % (f(a), f(x), f(y)))


def candy(svg):
    sky(svg, [(0, (255, 128, 186)), (55, (255, 190, 216)), (100, (255, 232, 210))])
    rays(svg, 360, -60, 16, 0.08)
    bokeh(svg, 401, 30, 0, H, ['#ffffff', '#ffe0f0'])
    # stripes of candy floss high up
    for x, y, s in ((70, 200, 0.8), (660, 540, 0.9), (40, 880, 0.7)):
        cloud(svg, x, y, s, 0.7, col='#fff0f8')
    _sprinkles(svg, 402, 40, 150, 1040)
    _frosting_hill(svg, 1060, 14, 1.5, 0.6, (200, 120, 80), (255, 250, 250), 403)
    _lollipop(svg, 34, 1062, 26, 90, ((120, 210, 255), (255, 255, 255)))
    _lollipop(svg, 686, 1052, 28, 100, ((255, 90, 150), (255, 240, 250)))
    _lollipop(svg, 280, 1080, 24, 90, ((255, 214, 60), (255, 120, 60)))
    _lollipop(svg, 430, 1070, 28, 100, ((160, 110, 240), (255, 255, 255)))
    _frosting_hill(svg, 1130, 12, 2.0, 2.2, (236, 120, 170), (255, 180, 214), 404)
    _wrapped_candy(svg, 360, 1150, 1.0, -10, (255, 150, 40))
    _wrapped_candy(svg, 200, 1160, 0.8, 15, (80, 200, 160))
    _wrapped_candy(svg, 540, 1158, 0.85, 8, (120, 140, 255))
    _frosting_hill(svg, 1195, 10, 1.2, 4.0, (160, 80, 130), (255, 140, 190), 405)
    twinkles(svg, 501, 14, 170, 1240, op=0.8, smax=7)


def _palm(svg, x, y, h, lean, col):
    top = (x + lean, y - h)
    d = 'M%s,%s Q%s,%s %s,%s' % (f(x), f(y), f(x + lean * 0.2), f(y - h * 0.6), f(top[0]), f(top[1]))
    svg.path(d, fill='none', stroke=hx(col), stroke_width=h * 0.085, stroke_linecap='round')
    for a, ln in ((-160, 1.0), (-125, 0.85), (-60, 0.85), (-20, 1.0), (-95, 0.7), (160, 0.6), (20, 0.65)):
        rad = math.radians(a)
        ex, ey = top[0] + h * 0.42 * ln * math.cos(rad), top[1] + h * 0.42 * ln * math.sin(rad) + h * 0.12 * ln
        mx, my = (top[0] + ex) / 2, (top[1] + ey) / 2 - h * 0.12 * ln
        nx, ny = -(ey - top[1]), ex - top[0]
        nl = math.hypot(nx, ny) or 1
        w = h * 0.06
        p1 = (mx + nx / nl * w, my + ny / nl * w)
        p2 = (mx - nx / nl * w, my - ny / nl * w)
        svg.path('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (f(top[0]), f(top[1]), f(p1[0]), f(p1[1]), f(ex), f(ey),
                                                        f(p2[0]), f(p2[1]), f(top[0]), f(top[1])), fill=hx(col))


def sunset(svg):
    sky(svg, [(0, (92, 50, 160)), (40, (200, 84, 150)), (75, (255, 150, 100)), (100, (255, 200, 120))])
    bokeh(svg, 402, 26, 0, H, ['#ffffff', '#ffe0b0'])
    r = rng(420)
    for _ in range(40):
        svg.circle(r.uniform(0, W), r.uniform(0, 420), r.uniform(0.8, 1.8), fill='#ffffff',
                   opacity=r.uniform(0.3, 0.8))
    # the setting sun, striped where it meets the dunes
    sx, sy, sr = 360, 1060, 190
    svg.circle(sx, sy, sr + 120, fill=svg.rad([(0, '#fff0b0', 0.55), (100, '#ffb070', 0)]))
    svg.circle(sx, sy, sr, fill=svg.lin([(0, (255, 246, 170)), (60, (255, 186, 80)), (100, (255, 120, 90))]))
    for k, yy in enumerate((990, 1016, 1038, 1056)):
        hw = math.sqrt(sr * sr - (sy - yy) ** 2)
        svg.path(rrect_path(sx - hw, yy, sx + hw, yy + 4 + 2.5 * k, 1), fill=hx((246, 130, 120)), opacity=0.9)
    for x, y, s in ((80, 420, 0.9), (640, 600, 0.8)):
        cloud(svg, x, y, s, 0.35, col='#ffd0e0')
    for x, y, s in ((600, 200, 1.0), (640, 240, 0.7), (100, 700, 0.8)):
        svg.path('M%s,%s q%s,%s %s,0 q%s,%s %s,0' % (f(x - 14 * s), f(y), f(7 * s), f(-8 * s), f(14 * s),
                                                      f(7 * s), f(-8 * s), f(14 * s)),
                 fill='none', stroke=hx((90, 40, 90)), stroke_width=3 * s, stroke_linecap='round')
    hill(svg, 1070, 16, 1.1, 0.9, (230, 130, 110), (200, 96, 100), edge=(255, 200, 160))
    _palm(svg, 24, 1130, 170, 22, (80, 30, 70))
    _palm(svg, 700, 1124, 190, -26, (80, 30, 70))
    hill(svg, 1130, 14, 1.6, 2.4, (170, 70, 100), (130, 50, 90), edge=(240, 150, 150))
    hill(svg, 1190, 12, 1.3, 3.9, (110, 40, 90), (76, 26, 70), edge=(200, 110, 150))
    twinkles(svg, 502, 12, 170, 1240, op=0.8, smax=7)


def _planet(svg, x, y, r):
    ring = 'M%s,%s A%s,%s -14 0 1 %s,%s' % (f(x - r * 1.8), f(y + r * 0.25), f(r * 1.85), f(r * 0.5),
                                             f(x + r * 1.8), f(y - r * 0.25))
    back = 'M%s,%s A%s,%s -14 0 0 %s,%s' % (f(x - r * 1.8), f(y + r * 0.25), f(r * 1.85), f(r * 0.5),
                                             f(x + r * 1.8), f(y - r * 0.25))
    svg.path(back, fill='none', stroke='#ffd79a', stroke_width=r * 0.22, stroke_opacity=0.7)
    svg.circle(x, y, r, fill=svg.lin([(0, (255, 170, 120)), (100, (190, 70, 120))]))
    for k in (-0.35, 0.1, 0.5):
        svg.path('M%s,%s L%s,%s' % (f(x - r * 0.95), f(y + r * k), f(x + r * 0.95), f(y + r * k - r * 0.2)),
                 stroke='#ffffff', stroke_opacity=0.18, stroke_width=r * 0.14, stroke_linecap='round')
    svg.path(ring, fill='none', stroke='#ffd79a', stroke_width=r * 0.22, stroke_opacity=0.9)


def _crystal(svg, x, y, h, col, rot):
    svg.group('rotate(%s %s %s)' % (f(rot), f(x), f(y)))
    w = h * 0.32
    pts = [(x, y - h), (x + w, y - h * 0.72), (x + w, y), (x - w, y), (x - w, y - h * 0.72)]
    svg.polygon(pts, fill=hx(dark(col, 0.3)), stroke=hx(light(col, 0.5)), stroke_width=2, stroke_linejoin='round')
    svg.polygon([(x, y - h), (x + w, y - h * 0.72), (x + w * 0.1, y - h * 0.6), (x + w * 0.1, y)],
                fill=hx(light(col, 0.25)))
    svg.polygon([(x, y - h), (x - w, y - h * 0.72), (x - w * 0.6, y - h * 0.7)], fill='#ffffff', opacity=0.6)
    svg.end()


def night(svg):
    sky(svg, [(0, (12, 14, 56)), (55, (36, 32, 116)), (100, (88, 58, 160))])
    r = rng(300)
    for _ in range(150):
        svg.circle(r.uniform(0, W), r.uniform(0, 1050), r.uniform(0.8, 2.2), fill='#ffffff',
                   opacity=r.uniform(0.3, 0.9))
    bokeh(svg, 403, 26, 0, H, ['#a0c0ff', '#ffffff'])
    # moon
    svg.circle(664, 46, 70, fill=svg.rad([(0, '#fffbe0', 0.55), (100, '#fffbe0', 0)]))
    svg.circle(664, 46, 30, fill='#fff6d0')
    svg.circle(679, 36, 26, fill=hx((14, 16, 60)))
    _planet(svg, 56, 80, 26)
    # a shooting star
    g = svg.lin([(0, '#ffffff', 0), (100, '#ffffff', 0.9)], x1=0, y1=0, x2=100, y2=0)
    svg.path(poly_path([(10, 600), (100, 640), (100, 644)]), fill=g, opacity=0.8)
    sparkle(svg, 100, 642, 8, op=1.0)
    hill(svg, 1060, 20, 1.4, 1.5, (64, 52, 140), (40, 34, 104), edge=(140, 130, 230))
    for x, y, h, c, rot in ((316, 1112, 48, (90, 220, 255), -10), (350, 1114, 66, (120, 170, 255), 3),
                            (388, 1112, 42, (200, 120, 255), 14), (470, 1120, 32, (90, 220, 255), -10),
                            (240, 1124, 30, (200, 120, 255), 10)):
        svg.circle(x, y - h * 0.5, h * 0.9, fill=svg.rad([(0, c, 0.35), (100, c, 0)]))
        _crystal(svg, x, y, h, c, rot)
    hill(svg, 1125, 16, 2.0, 3.0, (44, 36, 110), (30, 26, 80), edge=(110, 100, 210))
    hill(svg, 1190, 12, 1.3, 4.5, (28, 24, 74), (18, 16, 52), edge=(90, 80, 190))
    twinkles(svg, 503, 20, 170, 1240, op=0.9, smax=7)


# ---------------------------------------------------------------------------
# the pages
WORLDS = [
    dict(scenery=meadow, ribbon=(236, 76, 100),
         card=((255, 255, 255), 0.3, (255, 255, 255), 0.75), band=((30, 80, 150), 0.22),
         disc=(60, 186, 84), rim=((255, 255, 240), (240, 226, 170), (120, 90, 40)), ink=(16, 86, 36),
         candy=False),
    dict(scenery=candy, ribbon=(150, 90, 226),
         card=((255, 255, 255), 0.42, (255, 120, 180), 0.8), band=((170, 40, 110), 0.2),
         disc=(236, 70, 150), rim=((255, 255, 255), (255, 150, 200), (150, 30, 90)), ink=(120, 14, 70),
         candy=True),
    dict(scenery=sunset, ribbon=(30, 150, 200),
         card=((70, 20, 70), 0.2, (255, 226, 170), 0.7), band=((60, 10, 50), 0.3),
         disc=(24, 168, 178), rim=((255, 244, 190), (246, 190, 90), (130, 64, 20)), ink=(6, 70, 80),
         candy=False),
    dict(scenery=night, ribbon=(236, 150, 36),
         card=((10, 12, 60), 0.4, (150, 186, 255), 0.55), band=((0, 0, 20), 0.35),
         disc=(84, 86, 226), rim=((236, 246, 255), (150, 190, 240), (30, 40, 120)), ink=(18, 16, 84),
         candy=False),
]


def _place(svg, x, y, n, wd):
    col, op, edge, eop = wd['card']
    d = rrect_path(x - 63, y - 88, x + 63, y + 72, 26)
    svg.path(d, fill='#000000', opacity=0.1, transform='translate(0,4)')
    svg.path(d, fill=hx(col), opacity=op)
    svg.path(d, fill='none', stroke=hx(edge), stroke_opacity=eop, stroke_width=2.5)
    bc, bop = wd['band']
    svg.path(rrect_path(x - 56, y - 80, x + 56, y - 40, 20), fill=hx(bc), opacity=bop)
    # the numbered disc
    cx, cy = x, y + DISC_DY
    base = wd['disc']
    rl, rm, rd = wd['rim']
    svg.circle(cx, cy + 3.5, DISC_R, fill='#000000', opacity=0.25)
    svg.circle(cx, cy, DISC_R, fill=hx(rd))
    svg.circle(cx, cy, DISC_R - 1.8, fill=svg.lin([(0, rl), (100, rm)]))
    if wd['candy']:
        for i in range(12):
            a0 = math.radians(i * 30 + 8)
            a1 = a0 + math.radians(13)
            rr = DISC_R - 1.8
            svg.polygon([(cx, cy), (cx + rr * math.cos(a0), cy + rr * math.sin(a0)),
                         (cx + rr * math.cos(a1), cy + rr * math.sin(a1))], fill=hx(mix(base, rm, 0.3)))
    svg.circle(cx, cy, DISC_R - 6.5, fill=hx(dark(base, 0.45)))
    g = svg.lin([(0, light(base, 0.35)), (55, base), (100, dark(base, 0.25))])
    svg.circle(cx, cy, DISC_R - 8, fill=g)
    g = svg.lin([(0, '#ffffff', 0.55), (100, '#ffffff', 0)])
    svg.ellipse(cx, cy - 16, 20, 10, fill=g)
    lettering(svg, str(n), cx, cy + 1, 29, (255, 255, 255), light(base, 0.72), wd['ink'], stroke=25, out=10,
              gap=30, shadow=0.3, gloss=0.35)


def _heading(svg, i, rc):
    svg.path(poly_path([(150, 88), (110, 88), (128, 116), (110, 144), (170, 144)]), fill=hx(dark(rc, 0.35)))
    svg.path(poly_path([(570, 88), (610, 88), (592, 116), (610, 144), (550, 144)]), fill=hx(dark(rc, 0.35)))
    svg.path(rrect_path(146, 62, 574, 140, 22), fill='#000000', opacity=0.2, transform='translate(0,5)')
    svg.path(rrect_path(146, 62, 574, 140, 22), fill=hx(dark(rc, 0.55)))
    svg.path(rrect_path(150, 66, 570, 134, 18), fill=svg.lin([(0, light(rc, 0.35)), (100, rc)]))
    svg.path(rrect_path(162, 70, 558, 92, 10), fill='#ffffff', opacity=0.22)
    lettering(svg, 'WORLD %d' % (i + 1), 360, 101, 42, (255, 255, 255), (255, 226, 110), dark(rc, 0.6),
              stroke=24, out=10, gap=30, space=40, shadow=0.3, gloss=0.5)


def level_page(i):
    wd = WORLDS[i]
    svg = SVG(W, H)
    wd['scenery'](svg)
    _heading(svg, i, wd['ribbon'])
    for k in range(20):
        _place(svg, GRID_X[k % 4], GRID_Y[k // 4], 20 * i + k + 1, wd)
    return svg
