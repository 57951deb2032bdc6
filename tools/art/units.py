"""The playing pieces: faceted gems and candy shapes, one shape per kind."""
import math

from svg import (SVG, dark, f, hx, light, mix, ngon, poly_path, sparkle, star_points)

# kind -> (shape, base colour)
KINDS = {
    'green': ('round', (40, 196, 72)),
    'orange': ('square', (255, 136, 24)),
    'yellow': ('star', (255, 214, 20)),
    'purple': ('diamond', (136, 64, 226)),
    'purple2': ('hexagon', (236, 72, 188)),
    'cho1': ('triangle', (34, 108, 240)),
    'cho2': ('heart', (228, 30, 52)),
    'cho3': ('drop', (18, 196, 206)),
    'cho4': ('flower', (150, 86, 42)),
    'cho5': ('crescent', (196, 212, 240)),
}

LIGHT_DIR = (-0.55, -0.83)


def _rounded_square(h, r, per_corner=3):
    out = []
    for cx, cy, a0 in ((h - r, -h + r, -90), (h - r, h - r, 0), (-h + r, h - r, 90), (-h + r, -h + r, 180)):
        for i in range(per_corner + 1):
            a = math.radians(a0 + 90.0 * i / per_corner)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def _heart():
    out = []
    n = 18
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        out.append((x * 2.55, y * 2.55 - 4))
    return out


def _drop():
    out = [(0, -44)]
    cy, r = 9, 32
    a0 = -58
    n = 11
    for i in range(n):
        a = math.radians(a0 + i * (180 - 2 * a0) / (n - 1))
        out.append((r * math.cos(a), cy + r * math.sin(a)))
    return out


def outline(shape):
    if shape == 'round':
        return ngon(0, 0, 40, 12, rot=-90)
    if shape == 'square':
        return _rounded_square(36, 11)
    if shape == 'star':
        return star_points(0, 3, 45, 21.5)
    if shape == 'diamond':
        return [(0, -43), (33, 0), (0, 43), (-33, 0)]
    if shape == 'hexagon':
        return ngon(0, 0, 42, 6, rot=0)
    if shape == 'triangle':
        return [(0, -41), (44, 34), (-44, 34)]
    if shape == 'heart':
        return _heart()
    if shape == 'drop':
        return _drop()
    raise ValueError(shape)


def extent(shape):
    """Half-size of the square box around the unit, outline stroke included."""
    if shape == 'flower':
        return 45.5
    if shape == 'crescent':
        return 43.0
    return max(max(abs(x), abs(y)) for x, y in outline(shape)) + 2.0


def _centroid(p):
    return sum(x for x, _ in p) / len(p), sum(y for _, y in p) / len(p)


def _facet_colour(base, nx, ny, shade=0.38):
    d = nx * LIGHT_DIR[0] + ny * LIGHT_DIR[1]
    if d >= 0:
        return light(base, 0.5 * d)
    return dark(base, shade * -d)


def _arc_between(cx, cy, rad, a0, a1, keep, n=24):
    """Sample the arc of circle (cx,cy,rad) from angle a0 to a1 whose midpoint satisfies keep."""
    for span in ((a1 - a0) % (2 * math.pi), -((a0 - a1) % (2 * math.pi))):
        m = a0 + span / 2
        if keep(cx + rad * math.cos(m), cy + rad * math.sin(m)):
            return [(cx + rad * math.cos(a0 + span * i / n), cy + rad * math.sin(a0 + span * i / n))
                    for i in range(n + 1)]
    raise ValueError('no arc')


def _crescent(R, r, ox, oy):
    d = math.hypot(ox, oy)
    a = (R * R - r * r + d * d) / (2 * d)
    h = math.sqrt(R * R - a * a)
    mx, my = ox * a / d, oy * a / d
    p1 = (mx + h * oy / d, my - h * ox / d)
    p2 = (mx - h * oy / d, my + h * ox / d)
    outer = _arc_between(0, 0, R, math.atan2(p1[1], p1[0]), math.atan2(p2[1], p2[0]),
                         lambda x, y: (x - ox) ** 2 + (y - oy) ** 2 > r * r)
    inner = _arc_between(ox, oy, r, math.atan2(p2[1] - oy, p2[0] - ox), math.atan2(p1[1] - oy, p1[0] - ox),
                         lambda x, y: x * x + y * y < R * R)
    return outer + inner[1:-1]


def _smooth_shape(svg, shape, base, flash):
    """Candy-style kinds (flower, crescent)."""
    edge = dark(base, 0.58)
    if shape == 'flower':
        base = light(base, flash * 0.75)
        edge = mix(edge, light(base, 0.3), flash * 0.7)
        petals = []
        for i in range(5):
            a = math.radians(-90 + 72 * i)
            petals.append((23 * math.cos(a), 23 * math.sin(a) + 1))
        # soft shadow
        for x, y in petals:
            svg.circle(x + 1.5, y + 4, 19, fill='#000000', opacity=0.22)
        for x, y in petals:
            svg.circle(x, y, 19, fill=hx(edge), stroke=hx(edge), stroke_width=7)
        svg.circle(0, 1, 22, fill=hx(edge))
        for x, y in petals:
            g = svg.rad([(0, light(base, 0.6)), (50, light(base, 0.1)), (100, dark(base, 0.2))], cx=38, cy=32, r=70)
            svg.circle(x, y, 19, fill=g)
        for x, y in petals:
            svg.ellipse(x - 5, y - 7, 6.5, 3.6, fill='#ffffff', opacity=0.55,
                        transform='rotate(-35 %s %s)' % (f(x - 5), f(y - 7)))
        g = svg.rad([(0, light((255, 236, 170), flash)), (60, light((236, 176, 84), flash * 0.75)),
                     (100, light((196, 120, 44), flash * 0.75))], cx=40, cy=35, r=65)
        svg.circle(0, 1, 15, fill=g, stroke=hx(dark(base, 0.35)), stroke_width=2.5)
        svg.ellipse(-5, -4, 6, 3.5, fill='#ffffff', opacity=0.75, transform='rotate(-30 -5 -4)')
        return
    if shape == 'crescent':
        R, r, ox, oy = 41, 33, 17, -11
        shape_pts = _crescent(R, r, ox, oy)
        d = poly_path(shape_pts)
        svg.path(d, fill='#000000', opacity=0.22, transform='translate(1.5,4)')
        g = svg.rad([(0, light(base, 0.7)), (50, base), (100, dark(base, 0.35))], cx=30, cy=70, r=75)
        svg.path(d, fill=g, stroke=hx(dark(base, 0.55)), stroke_width=3.5, stroke_linejoin='round')
        svg.ellipse(-22, 12, 5, 12, fill='#ffffff', opacity=0.6, transform='rotate(25 -22 12)')
        sparkle(svg, -12, -26, 7, op=0.9)
        if flash > 0:
            svg.path(d, fill='#ffffff', opacity=flash * 0.8)
        return
    raise ValueError(shape)


def draw_unit(svg, kind, cx, cy, s=1.0, flash=0.0, shadow=True, rot=0.0):
    shape, base = KINDS[kind]
    svg.group('translate(%s,%s) scale(%s)%s' % (f(cx), f(cy), f(s), ' rotate(%s)' % f(rot) if rot else ''))
    if shape in ('flower', 'crescent'):
        _smooth_shape(svg, shape, base, flash)
        svg.end()
        return
    outer = outline(shape)
    ccx, ccy = _centroid(outer)
    if shape == 'star':
        ccx, ccy = 0, 3
    if shape == 'heart':
        ccy -= 4
    if shape == 'drop':
        ccy = 8
    tk = {'round': 0.6, 'square': 0.62, 'star': 0.5, 'diamond': 0.5, 'hexagon': 0.58,
          'triangle': 0.48, 'heart': 0.56, 'drop': 0.55}[shape]
    inner = [(ccx + (x - ccx) * tk - 2, ccy + (y - ccy) * tk - 3) for x, y in outer]
    edge = dark(base, 0.6)
    d_outer = poly_path(outer)
    if shadow:
        svg.path(d_outer, fill='#000000', opacity=0.24, transform='translate(1.5,4.5)',
                 stroke='#000000', stroke_width=4, stroke_linejoin='round')
    svg.path(d_outer, fill=hx(base))
    n = len(outer)
    for i in range(n):
        a, b = outer[i], outer[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(ex, ey) or 1
        nx, ny = ey / ln, -ex / ln
        col = _facet_colour(base, nx, ny, 0.22 if shape == 'star' else 0.36)
        q = [a, b, inner[(i + 1) % n], inner[i]]
        svg.path(poly_path(q), fill=hx(col), stroke=hx(col), stroke_width=0.6, stroke_linejoin='round')
    # the table (flat top face)
    g = svg.lin([(0, light(base, 0.55)), (45, light(base, 0.2)), (100, mix(base, (0, 0, 0), 0.05))],
                x1=20, y1=0, x2=70, y2=100)
    svg.path(poly_path(inner), fill=g, stroke=hx(light(base, 0.6)), stroke_width=1.2, stroke_opacity=0.8,
             stroke_linejoin='round')
    for i in range(n):
        svg.path('M%s,%s L%s,%s' % (f(outer[i][0]), f(outer[i][1]), f(inner[i][0]), f(inner[i][1])),
                 stroke='#ffffff', stroke_opacity=0.28, stroke_width=1)
    svg.path(d_outer, fill='none', stroke=hx(edge), stroke_width=3.4, stroke_linejoin='round')
    # gloss
    hx0, hy0 = ccx + (inner[0][0] - ccx) * 0.2 - 9, ccy - 14
    if shape == 'triangle':
        hx0, hy0 = -7, -6
    if shape == 'heart':
        hx0, hy0 = -16, -12
    if shape == 'diamond':
        hx0, hy0 = -7, -12
    if shape == 'star':
        hx0, hy0 = -6, -6
    if shape == 'drop':
        hx0, hy0 = -10, 0
    g = svg.rad([(0, '#ffffff', 0.95), (60, '#ffffff', 0.45), (100, '#ffffff', 0)])
    svg.ellipse(hx0, hy0, 11, 6.5, fill=g, transform='rotate(-35 %s %s)' % (f(hx0), f(hy0)))
    sparkle(svg, hx0 - 6, hy0 - 5, 6.5, op=0.95)
    if flash > 0:
        svg.path(d_outer, fill='#ffffff', opacity=min(1.0, flash * 0.85), stroke='#ffffff',
                 stroke_width=3.4, stroke_linejoin='round')
    svg.end()


def unit_sprite(kind):
    svg = SVG(100, 100)
    draw_unit(svg, kind, 50, 50)
    return svg


def vanish_sprite(kind):
    """Six frames: flash, swell, glow, shrink, burst, fade."""
    shape, base = KINDS[kind]
    svg = SVG(600, 100)
    glow_col = light(base, 0.45)
    for k in range(6):
        cx, cy = 50 + 100 * k, 50
        # glow behind
        glow = [0.0, 0.55, 0.8, 0.75, 0.5, 0.18][k]
        gr = [0, 44, 47, 47, 46, 40][k]
        if glow > 0:
            g = svg.rad([(0, '#ffffff', glow), (35, glow_col, glow * 0.8), (100, glow_col, 0)])
            svg.circle(cx, cy, gr, fill=g)
        scale = [1.0, min(1.12, 47.0 / extent(shape)), 1.02, 0.66, 0.3, 0][k]
        flash = [0.3, 0.5, 0.7, 0.85, 1.0, 0][k]
        if scale > 0:
            draw_unit(svg, kind, cx, cy, scale, flash, shadow=(k == 0))
        # expanding ring
        ring = [None, None, (30, 3.5, 0.8), (38, 3, 0.6), (43, 2, 0.4), None][k]
        if ring:
            svg.circle(cx, cy, ring[0], fill='none', stroke='#ffffff', stroke_width=ring[1], stroke_opacity=ring[2])
        # sparkles flying out
        sp = [None, None, (5, 30, 6, 1.0), (7, 36, 6.5, 1.0), (8, 41, 5, 0.9), (7, 44, 3.5, 0.55)][k]
        if sp:
            cnt, dist, size, op = sp
            for i in range(cnt):
                a = math.radians(i * 360.0 / cnt + k * 17 + 10)
                dd = dist * (0.9 + 0.1 * ((i * 7) % 3) / 2)
                x, y = cx + dd * math.cos(a), cy + dd * math.sin(a)
                col = '#ffffff' if i % 2 == 0 else hx(light(base, 0.35))
                sparkle(svg, x, y, size, col=col, op=op)
        if k == 5:
            svg.circle(cx, cy, 4, fill='#ffffff', opacity=0.5)
    return svg
