"""Lightning bolt, its flashes, and the star particle."""
import math

from svg import SVG, f, rng, star_points

VIOLET = '#b070ff'
CYAN = '#6ee0ff'


def _jag(r, x0, x1, y, lim=24):
    """Zigzag from (x0,y) to (x1,y): a slow wander plus sharp alternating kinks."""
    base = [(x0, y), (x1, y)]
    for amp in (18, 11, 5):
        q = [base[0]]
        for a, b in zip(base, base[1:]):
            q += [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + r.uniform(-amp, amp)), b]
        base = q

    def wander(x):
        for a, b in zip(base, base[1:]):
            if a[0] <= x <= b[0]:
                return a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0])
        return y

    p = [(x0, y)]
    x, side = x0, r.choice((-1, 1))
    while True:
        x += r.uniform(12, 42)
        if x > x1 - 12:
            break
        if r.random() < 0.75:
            side = -side
        yy = wander(x) + side * r.uniform(2, 14)
        p.append((x, max(y - lim, min(y + lim, yy))))
    p.append((x1, y))
    return p


def _line(points):
    return 'M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in points)


def _bolt(svg, points, widths=(22, 10, 3.6), ops=(0.28, 0.6, 1.0)):
    d = _line(points)
    for w, op, col in zip(widths, ops, (VIOLET, CYAN, '#ffffff')):
        svg.path(d, fill='none', stroke=col, stroke_opacity=op, stroke_width=w,
                 stroke_linecap='round', stroke_linejoin='round')


def bolt_sprite():
    svg = SVG(4700, 80)
    for k in range(10):
        r = rng(1000 + k)
        ox = 470 * k
        main = _jag(r, 10, 465, 40)
        main = [(x + ox, y) for x, y in main]
        # a couple of forks leaving the main stroke
        for _ in range(2):
            i = r.randint(3, len(main) - 5)
            x, y = main[i]
            dy = 1 if y < 40 else -1
            fork = [(x, y)]
            for s in range(3):
                x += r.uniform(14, 26)
                y += dy * r.uniform(4, 9)
                y = max(8, min(72, y))
                fork.append((x, y))
            _bolt(svg, fork, widths=(10, 5, 1.8), ops=(0.2, 0.45, 0.9))
        _bolt(svg, main)
        for _ in range(3):
            x, y = main[r.randint(2, len(main) - 3)]
            svg.circle(x, y, 2.2, fill='#ffffff')
    return svg


def _arc(r, cx, cy, a, r0, r1):
    p = []
    n = 5
    for i in range(n + 1):
        t = i / n
        rr = r0 + (r1 - r0) * t
        aa = a + r.uniform(-0.28, 0.28) * (1 if i else 0)
        p.append((cx + rr * math.cos(aa), cy + rr * math.sin(aa)))
    return p


def flash_sprite():
    svg = SVG(640, 160)
    for k in range(4):
        cx, cy = 80 + 160 * k, 80
        r = rng(2000 + k)
        rad = [60, 76, 70, 58][k]
        g = svg.rad([(0, '#ffffff', 0.95), (22, CYAN, 0.7), (60, VIOLET, 0.3), (100, VIOLET, 0)])
        svg.circle(cx, cy, rad, fill=g)
        for i in range(7):
            a = math.radians(i * 360 / 7 + k * 23 + r.uniform(-12, 12))
            arc = _arc(r, cx, cy, a, 10, r.uniform(46, min(72, rad)))
            _bolt(svg, arc, widths=(9, 4.5, 1.8), ops=(0.25, 0.55, 1.0))
        svg.circle(cx, cy, [14, 18, 16, 12][k], fill='#ffffff', opacity=0.9)
    return svg


def core_sprite():
    svg = SVG(640, 160)
    for k in range(4):
        cx, cy = 80 + 160 * k, 80
        ro = [44, 56, 50, 40][k]
        rot = k * 11.25
        svg.polygon(star_points(cx, cy, ro + 8, 11, n=8, rot=rot), fill=CYAN, opacity=0.35)
        svg.polygon(star_points(cx, cy, ro, 6, n=8, rot=rot), fill='#ffffff')
        svg.polygon(star_points(cx, cy, ro * 0.55, 5, n=8, rot=rot + 22.5), fill='#ffffff', opacity=0.8)
        g = svg.rad([(0, '#ffffff', 1), (50, '#ffffff', 0.9), (100, CYAN, 0)])
        svg.circle(cx, cy, 22, fill=g)
    return svg


def particle_star_sprite():
    svg = SVG(32, 32)
    for ro, op in ((15.5, 0.25), (14, 0.5)):
        svg.polygon(star_points(16, 16.8, ro, ro * 0.45), fill='#ffffff', opacity=op,
                    stroke='#ffffff', stroke_width=1.5, stroke_linejoin='round', stroke_opacity=op)
    svg.polygon(star_points(16, 16.8, 12, 5.4), fill='#ffffff', stroke='#ffffff', stroke_width=1.6,
                stroke_linejoin='round')
    return svg
