#!/usr/bin/env python3
"""Draws the handbook's seven schematic illustrations as PNG files (standard library only).

Usage: python3 scripts/draw_handbook_images.py [output folder, default assets/images]
The shapes are filled at twice the size and averaged down, which smooths their edges.
"""
import math
import os
import struct
import sys
import zlib

W, H = 800, 500
S = 2  # supersampling factor

BG = (252, 251, 248)
INK = (52, 58, 72)


class Canvas:
    def __init__(self, w=W, h=H, bg=BG):
        self.w, self.h = w * S, h * S
        self.buf = bytearray(bytes(bg) * (self.w * self.h))

    # Even-odd scanline fill of a polygon given in output pixels.
    def polygon(self, pts, color, alpha=1.0):
        pts = [(x * S, y * S) for x, y in pts]
        n = len(pts)
        if n < 3:
            return
        ys = [p[1] for p in pts]
        y0 = max(0, int(math.floor(min(ys))))
        y1 = min(self.h - 1, int(math.ceil(max(ys))))
        r, g, b = color
        solid = bytes((r, g, b))
        for y in range(y0, y1 + 1):
            sy = y + 0.5
            xs = []
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            row = y * self.w
            for k in range(0, len(xs) - 1, 2):
                xa = max(0, int(math.ceil(xs[k] - 0.5)))
                xb = min(self.w, int(math.floor(xs[k + 1] - 0.5)) + 1)
                if xb <= xa:
                    continue
                i0, i1 = (row + xa) * 3, (row + xb) * 3
                if alpha >= 1.0:
                    self.buf[i0:i1] = solid * (xb - xa)
                else:
                    seg = self.buf[i0:i1]
                    inv = 1.0 - alpha
                    for j in range(0, len(seg), 3):
                        seg[j] = int(seg[j] * inv + r * alpha)
                        seg[j + 1] = int(seg[j + 1] * inv + g * alpha)
                        seg[j + 2] = int(seg[j + 2] * inv + b * alpha)
                    self.buf[i0:i1] = seg

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0, rot=0.0):
        self.polygon(ellipse_pts(cx, cy, rx, ry, rot), color, alpha)

    def circle(self, cx, cy, r, color, alpha=1.0):
        self.ellipse(cx, cy, r, r, color, alpha)

    def rect(self, x, y, w, h, color, alpha=1.0, radius=0):
        self.polygon(rounded_rect(x, y, w, h, radius), color, alpha)

    # A polyline of the given width with round joins and caps.
    def stroke(self, pts, width, color, alpha=1.0, closed=False):
        if closed:
            pts = list(pts) + [pts[0]]
        hw = width / 2.0
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            d = math.hypot(dx, dy)
            if d == 0:
                continue
            nx, ny = -dy / d * hw, dx / d * hw
            self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)],
                         color, alpha)
        if width >= 2.5:
            for x, y in pts:
                self.circle(x, y, hw, color, alpha)

    def ring(self, cx, cy, rx, ry, width, color, rot=0.0, a0=0.0, a1=2 * math.pi):
        self.stroke(arc_pts(cx, cy, rx, ry, a0, a1, rot), width, color)

    def dashed(self, pts, width, color, dash=10, gap=8):
        for seg in dash_segments(pts, dash, gap):
            self.stroke(seg, width, color)

    def arrow(self, pts, width, color, head=14):
        self.stroke(pts, width, color)
        (ax, ay), (bx, by) = pts[-2], pts[-1]
        ang = math.atan2(by - ay, bx - ax)
        left = (bx - head * math.cos(ang - 0.45), by - head * math.sin(ang - 0.45))
        right = (bx - head * math.cos(ang + 0.45), by - head * math.sin(ang + 0.45))
        tip = (bx + width * math.cos(ang), by + width * math.sin(ang))
        self.polygon([tip, left, right], color)

    def png(self, path):
        w, h = self.w // S, self.h // S
        src, sw = self.buf, self.w
        raw = bytearray()
        area = S * S
        for y in range(h):
            raw.append(0)
            rows = [(y * S + k) * sw * 3 for k in range(S)]
            line = bytearray(w * 3)
            for x in range(w):
                base = x * S * 3
                for c in range(3):
                    t = 0
                    for r0 in rows:
                        for m in range(S):
                            t += src[r0 + base + m * 3 + c]
                    line[x * 3 + c] = t // area
            raw += line
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n"
        data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        data += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=72):
    return arc_pts(cx, cy, rx, ry, 0, 2 * math.pi, rot, n)[:-1]


def arc_pts(cx, cy, rx, ry, a0, a1, rot=0.0, n=None):
    n = n or max(12, int(abs(a1 - a0) * max(rx, ry) / 6))
    cr, sr = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n + 1):
        a = a0 + (a1 - a0) * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return out


def rounded_rect(x, y, w, h, r):
    if r <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    for cx, cy, a in ((x + w - r, y + r, -math.pi / 2), (x + w - r, y + h - r, 0),
                      (x + r, y + h - r, math.pi / 2), (x + r, y + r, math.pi)):
        pts += arc_pts(cx, cy, r, r, a, a + math.pi / 2, n=8)
    return pts


def bezier(p0, p1, p2, p3, n=40):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def dash_segments(pts, dash, gap):
    segs, cur, left, on = [], [pts[0]], dash, True
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        d = math.hypot(bx - ax, by - ay)
        pos = 0.0
        while d - pos > left:
            pos += left
            p = (ax + (bx - ax) * pos / d, ay + (by - ay) * pos / d)
            if on:
                cur.append(p)
                segs.append(cur)
            cur = [p]
            on = not on
            left = dash if on else gap
        left -= d - pos
        if on:
            cur.append((bx, by))
    if on and len(cur) > 1:
        segs.append(cur)
    return segs


def panel(c, color=(240, 244, 248)):
    c.rect(16, 16, W - 32, H - 32, color, radius=22)


# Stick figure with rounded limbs: joints given as a dict of points.
def figure(c, j, color, width=13, head=22):
    for a, b in (("neck", "hip"), ("neck", "elbowL"), ("elbowL", "handL"), ("neck", "elbowR"),
                 ("elbowR", "handR"), ("hip", "kneeL"), ("kneeL", "footL"), ("hip", "kneeR"),
                 ("kneeR", "footR")):
        c.stroke([j[a], j[b]], width, color)
    hx, hy = j["neck"]
    c.circle(hx, hy - head - 4, head, color)


def vestibular():
    c = Canvas()
    panel(c, (236, 243, 250))
    # Semicircular canals: three loops in roughly perpendicular planes.
    c.ring(330, 175, 95, 110, 20, (66, 133, 200), rot=-0.25)          # anterior
    c.ring(250, 250, 120, 70, 20, (46, 160, 140), rot=0.35)            # posterior
    c.ring(345, 270, 110, 48, 20, (232, 145, 60), rot=-0.05)           # lateral
    # Vestibule with utricle and saccule.
    c.ellipse(390, 300, 62, 46, (215, 110, 120))
    c.ellipse(375, 290, 24, 17, (250, 226, 200))
    c.ellipse(408, 318, 20, 14, (250, 226, 200))
    # Ampullae at the canal ends.
    for x, y in ((255, 120), (150, 290), (248, 290)):
        c.circle(x, y, 17, (66, 90, 150))
    # Cochlea: a spiral of two and a half turns.
    spiral = []
    for i in range(220):
        a = i / 220 * 5 * math.pi
        r = 70 - 52 * i / 220
        spiral.append((520 + r * math.cos(a + 1.2), 360 + r * 0.8 * math.sin(a + 1.2)))
    c.stroke([(445, 322), (470, 345), spiral[0]], 22, (200, 120, 150))
    c.stroke(spiral, 20, (200, 120, 150))
    # Vestibulocochlear nerve towards the brainstem.
    for dy in (-8, 0, 8):
        c.stroke(bezier((430, 280 + dy), (520, 250 + dy), (600, 210 + dy), (690, 200 + dy)), 5, (240, 200, 80))
    c.rect(680, 120, 80, 170, (150, 160, 185), radius=30)
    c.rect(696, 140, 48, 130, (178, 188, 208), radius=20)
    # The three axes of head rotation the canals sense.
    ox, oy = 110, 420
    c.arrow([(ox, oy), (ox + 70, oy)], 5, INK)
    c.arrow([(ox, oy), (ox, oy - 70)], 5, INK)
    c.arrow([(ox, oy), (ox - 40, oy + 40)], 5, INK)
    c.ring(ox, oy, 28, 10, 4, (232, 145, 60), a0=0.3, a1=5.6)
    return c


def tactile():
    c = Canvas()
    panel(c, (250, 242, 236))
    # Epidermis with papillae, dermis and subcutis.
    top = [(40, 110)] + [(x, 110 + 10 * math.sin(x / 28.0)) for x in range(40, 761, 8)] + [(760, 110)]
    c.polygon([(40, 470), (760, 470), (760, 330), (40, 330)], (248, 222, 170))
    for x in range(70, 760, 70):
        for y in (370, 425):
            c.ellipse(x + (y % 2) * 20, y, 30, 22, (252, 236, 196))
            c.ring(x + (y % 2) * 20, y, 30, 22, 2, (230, 196, 140))
    dermis = [(40, 330)] + [(x, 160 + 16 * math.sin(x / 28.0 + 1.5)) for x in range(40, 761, 8)] + [(760, 330)]
    c.polygon(dermis, (243, 190, 178))
    epi = top + list(reversed([(x, 160 + 16 * math.sin(x / 28.0 + 1.5)) for x in range(40, 761, 8)]))
    c.polygon(epi, (232, 160, 150))
    c.polygon([(40, 60), (760, 60)] + list(reversed(top)), (236, 170, 160))
    c.stroke(top, 3, (190, 110, 110))
    # Meissner corpuscles in the papillae (light touch).
    for x in (120, 300, 480, 660):
        c.ellipse(x, 178, 10, 20, (120, 90, 170))
        for k in range(-12, 14, 6):
            c.stroke([(x - 9, 178 + k), (x + 9, 178 + k + 3)], 2, (240, 230, 250))
    # Merkel discs along the basal layer (pressure, texture).
    for x in range(90, 740, 45):
        y = 160 + 16 * math.sin(x / 28.0 + 1.5)
        c.circle(x, y - 4, 5, (60, 120, 190))
    # Pacinian corpuscles deep in the dermis (vibration).
    for x, y in ((210, 300), (560, 292)):
        for k, col in enumerate(((150, 110, 190), (200, 180, 225), (150, 110, 190), (220, 205, 240))):
            c.ellipse(x, y, 42 - k * 9, 26 - k * 5, col)
        c.stroke([(x, y + 26), (x + 10, 470)], 5, (240, 200, 80))
    # Free nerve endings (pain, temperature) and the afferent fibres.
    for x in (380, 700):
        c.stroke([(x, 470), (x, 250)], 5, (240, 200, 80))
        for dx in (-30, -10, 12, 30):
            c.stroke([(x, 250), (x + dx, 200), (x + dx * 1.2, 140)], 3, (240, 200, 80))
    for x in (120, 300, 480, 660):
        c.stroke(bezier((x, 198), (x + 10, 260), (x - 10, 330), (x + 5, 470)), 4, (240, 200, 80))
    # A fingertip pressing on the surface.
    c.ellipse(300, 30, 70, 40, (238, 196, 170))
    c.arrow([(300, 10), (300, 62)], 6, INK, head=16)
    return c


def motor_skills():
    c = Canvas()
    panel(c, (238, 246, 238))
    # Balance beam and a child standing on one leg with arms out.
    c.rect(60, 400, 330, 26, (176, 132, 90), radius=6)
    c.rect(90, 426, 18, 40, (140, 100, 66))
    c.rect(340, 426, 18, 40, (140, 100, 66))
    j = {"neck": (220, 200), "hip": (222, 300), "elbowL": (160, 210), "handL": (100, 200),
         "elbowR": (282, 210), "handR": (345, 196), "kneeL": (218, 352), "footL": (222, 400),
         "kneeR": (260, 335), "footR": (252, 372)}
    figure(c, j, (66, 133, 200), width=15, head=26)
    c.dashed([(221, 120), (221, 398)], 3, (200, 70, 70))
    c.circle(221, 262, 9, (200, 70, 70))
    # A second child hopping over a line: take-off, flight and landing.
    c.rect(430, 440, 330, 8, (120, 130, 150), radius=4)
    for x in range(470, 760, 60):
        c.rect(x, 436, 30, 16, (250, 210, 90), radius=3)
    trail = bezier((500, 420), (540, 250), (660, 250), (700, 420))
    c.dashed(trail, 4, (150, 160, 175))
    j2 = {"neck": (600, 250), "hip": (604, 330), "elbowL": (560, 220), "handL": (540, 180),
          "elbowR": (642, 222), "handR": (664, 182), "kneeL": (586, 370), "footL": (572, 400),
          "kneeR": (630, 362), "footR": (622, 398)}
    figure(c, j2, (46, 160, 140), width=14, head=24)
    # A ball being thrown between the two.
    c.circle(410, 150, 22, (232, 120, 60))
    c.ring(410, 150, 22, 8, 3, (255, 240, 220), a0=0, a1=math.pi)
    c.arrow(bezier((350, 190), (370, 120), (430, 100), (470, 160), n=20), 4, INK)
    return c


def cerebellum():
    c = Canvas()
    panel(c, (244, 240, 250))
    # Cerebrum in side view with a few sulci.
    brain = [(130, 280), (120, 200), (160, 120), (250, 70), (380, 55), (510, 75), (600, 130),
             (640, 210), (630, 280), (560, 300), (470, 290), (380, 310), (260, 320), (170, 315)]
    smooth = []
    for i in range(len(brain)):
        p0, p1, p2 = brain[i - 1], brain[i], brain[(i + 1) % len(brain)]
        smooth += bezier(((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2), p1, p1,
                         ((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2), n=10)
    c.polygon(smooth, (238, 190, 200))
    for pts in ((bezier((380, 60), (360, 140), (400, 180), (350, 290))),
                bezier((200, 110), (260, 170), (300, 160), (330, 230)),
                bezier((500, 85), (470, 160), (520, 200), (470, 280)),
                bezier((150, 230), (230, 230), (260, 280), (330, 270)),
                bezier((560, 140), (540, 190), (600, 230), (580, 280))):
        c.stroke(pts, 5, (200, 130, 145))
    # Brainstem and spinal cord.
    c.polygon([(420, 290), (470, 290), (480, 380), (470, 480), (440, 480), (430, 380)], (216, 180, 150))
    # Cerebellum with its folia.
    c.ellipse(560, 345, 105, 62, (120, 100, 190), rot=0.15)
    for k in range(6):
        c.ring(560, 345, 95 - k * 15, 52 - k * 8, 3, (190, 180, 235), rot=0.15, a0=2.9, a1=6.4)
    c.stroke(bezier((470, 330), (520, 360), (600, 370), (660, 345)), 4, (80, 64, 150))
    # Loops: body sense in, corrections out to the motor cortex.
    c.arrow(bezier((455, 470), (520, 460), (620, 440), (640, 400)), 6, (46, 160, 140))
    c.arrow(bezier((500, 300), (470, 230), (420, 150), (330, 120)), 6, (232, 145, 60))
    c.arrow(bezier((240, 150), (320, 250), (400, 300), (440, 380)), 6, (66, 133, 200))
    # Inner ear feeding balance information to the cerebellum.
    c.ring(720, 240, 30, 34, 10, (66, 133, 200))
    c.arrow([(700, 265), (650, 310)], 5, (66, 133, 200))
    return c


def gait_pose(x, phase):
    # One leg swings from behind to in front; knee and ankle follow a simplified cycle.
    hip = (x, 250)
    a = math.sin(phase * 2 * math.pi)
    lead = phase < 0.6
    legs = []
    for side in (0, 1):
        p = (phase + side * 0.5) % 1.0
        swing = p >= 0.6
        ang = (0.45 - p / 0.6 * 0.9) if not swing else (-0.45 + (p - 0.6) / 0.4 * 0.9)
        knee_bend = 0.05 if not swing else 0.9 * math.sin((p - 0.6) / 0.4 * math.pi)
        kx, ky = hip[0] + 95 * math.sin(ang), hip[1] + 95 * math.cos(ang)
        fx, fy = kx + 95 * math.sin(ang - knee_bend), ky + 95 * math.cos(ang - knee_bend)
        if not swing:
            fy = min(fy, 440)
        legs.append(((kx, ky), (fx, min(fy, 440))))
    del a, lead
    return hip, legs


def gait_mechanics():
    c = Canvas()
    panel(c, (240, 244, 250))
    c.rect(30, 440, 740, 6, (120, 130, 150), radius=3)
    phases = (0.0, 0.12, 0.3, 0.45, 0.58, 0.8)
    for i, ph in enumerate(phases):
        x = 95 + i * 122
        hip, legs = gait_pose(x, ph)
        neck = (x + 6, 150)
        near, far = (66, 133, 200), (170, 195, 225)
        (k1, f1), (k0, f0) = legs
        c.stroke([hip, k0, f0, (f0[0] + 22, f0[1])], 12, far)
        c.stroke([neck, (x - 30 + 40 * ph, 215), (x - 20 + 50 * ph, 265)], 11, far)
        c.stroke([neck, hip], 14, near)
        c.stroke([hip, k1, f1, (f1[0] + 22, f1[1])], 13, near)
        c.stroke([neck, (x + 30 - 40 * ph, 215), (x + 22 - 50 * ph, 262)], 11, near)
        c.circle(neck[0] + 2, neck[1] - 30, 25, near)
    # Stance (60 %) and swing (40 %) of the right leg under the figures.
    c.rect(40, 462, 432, 20, (66, 133, 200), radius=6)
    c.rect(476, 462, 284, 20, (232, 145, 60), radius=6)
    for i in range(11):
        c.rect(40 + i * 72, 456, 3, 32, INK)
    return c


def child_psychiatry():
    c = Canvas()
    panel(c, (246, 241, 236))
    # Overlapping pictures: attention, social communication, sensory modulation.
    c.circle(300, 200, 135, (66, 133, 200), 0.45)
    c.circle(470, 200, 135, (232, 120, 60), 0.45)
    c.circle(385, 330, 135, (46, 160, 140), 0.45)
    for cx, cy, col in ((300, 200, (40, 100, 170)), (470, 200, (200, 95, 40)), (385, 330, (30, 125, 110))):
        c.ring(cx, cy, 135, 135, 4, col)
    # A child's head in profile in the shared middle.
    head = ellipse_pts(385, 245, 40, 44)
    c.polygon(head, (252, 236, 220))
    c.polygon([(420, 248), (438, 262), (420, 270)], (252, 236, 220))
    c.rect(368, 282, 30, 26, (252, 236, 220))
    c.ring(385, 245, 40, 44, 3, INK)
    c.polygon(arc_pts(380, 238, 44, 48, math.pi * 1.05, math.pi * 1.95), (110, 80, 60))
    # Satellite circles: anxiety, sleep, tics, mood, learning.
    for ang, col in ((2.5, (150, 110, 190)), (0.6, (200, 90, 120)), (-0.3, (120, 150, 80)),
                     (3.6, (220, 180, 60)), (5.5, (90, 140, 170))):
        x, y = 385 + 300 * math.cos(ang), 260 + 190 * math.sin(ang)
        x = min(max(x, 70), 730)
        y = min(max(y, 60), 440)
        c.dashed([(x, y), (385 + (x - 385) * 0.45, 260 + (y - 260) * 0.45)], 3, (150, 150, 160))
        c.circle(x, y, 30, col)
        c.circle(x, y, 14, (255, 255, 255), 0.6)
    return c


def oral_reflex():
    c = Canvas()
    panel(c, (250, 240, 242))
    skin, line = (250, 222, 200), (170, 110, 90)
    # An infant's head in profile facing right.
    face = [(230, 90), (320, 60), (420, 80), (480, 130), (500, 190), (520, 215), (505, 235),
            (510, 262), (492, 275), (500, 300), (470, 335), (420, 370), (340, 385), (260, 360),
            (200, 300), (190, 200)]
    smooth = []
    for i in range(len(face)):
        p0, p1, p2 = face[i - 1], face[i], face[(i + 1) % len(face)]
        smooth += bezier(((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2), p1, p1,
                         ((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2), n=10)
    c.polygon(smooth, skin)
    c.stroke(smooth, 4, line, closed=True)
    c.ellipse(300, 230, 26, 34, (245, 200, 180))     # ear
    c.ring(300, 230, 26, 34, 3, line)
    c.ellipse(440, 175, 16, 6, INK)                  # closed eye
    c.stroke(arc_pts(440, 168, 18, 10, 0.2, math.pi - 0.2), 3, INK)
    c.polygon([(488, 262), (510, 268), (492, 278)], (220, 120, 120))  # lips
    # Stimulation points around the mouth for the rooting reflex.
    for x, y in ((500, 250), (498, 290), (478, 270), (512, 272)):
        c.circle(x, y, 7, (66, 133, 200))
    # A finger stroking the corner of the mouth.
    c.rect(520, 255, 200, 40, (238, 196, 170), radius=20)
    c.ellipse(540, 275, 18, 14, (250, 226, 214))
    c.arrow([(700, 320), (560, 320)], 6, INK)
    # The head turns towards the touch and the mouth opens.
    c.arrow(arc_pts(330, 230, 230, 230, -1.1, -0.55), 7, (46, 160, 140), head=18)
    # Sucking: rhythm drawn as a wave under the chin.
    wave = [(250 + x, 440 + 14 * math.sin(x / 18.0)) for x in range(0, 300, 4)]
    c.stroke(wave, 5, (200, 90, 120))
    return c


DRAWINGS = {
    "vestibular.png": vestibular,
    "tactile.png": tactile,
    "motor_skills.png": motor_skills,
    "cerebellum.png": cerebellum,
    "gait_mechanics.png": gait_mechanics,
    "child_psychiatry.png": child_psychiatry,
    "oral_reflex.png": oral_reflex,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "images")
    os.makedirs(out, exist_ok=True)
    only = sys.argv[2:]
    for name, draw in DRAWINGS.items():
        if only and name not in only:
            continue
        draw().png(os.path.join(out, name))
        print("wrote", os.path.join(out, name))


if __name__ == "__main__":
    main()
