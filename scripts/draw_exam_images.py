#!/usr/bin/env python3
"""Draws the schematic positions of the reflex and lateralisation examinations as PNG files.

Usage: python3 scripts/draw_exam_images.py [output folder, default assets/images] [names...]
Same canvas and palette as the handbook's pictures; outside the rounded panel the image is
transparent, so it sits on the light and the dark theme alike.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draw_handbook_images as hb  # noqa: E402
from draw_handbook_images import INK, W, H, S, arc_pts, bezier  # noqa: E402

CHILD = (66, 133, 200)
THERAPIST = (46, 160, 140)
REACTION = (232, 145, 60)
FLOOR = (120, 130, 150)
MAT = (200, 210, 225)
SKIN = (238, 196, 170)
GUIDE = (200, 70, 70)
PANEL_INSET, PANEL_RADIUS = 16, 22


class ExamCanvas(hb.Canvas):
    """The handbook's canvas on a panel colour, written with an alpha channel around the panel."""

    def __init__(self, panel_color):
        super().__init__(bg=panel_color)
        self.mask = hb.Canvas(bg=(0, 0, 0))
        self.mask.rect(PANEL_INSET, PANEL_INSET, W - 2 * PANEL_INSET, H - 2 * PANEL_INSET, (255, 255, 255),
                       radius=PANEL_RADIUS)

    def png(self, path):
        rgb, alpha = downsample(self), downsample(self.mask)
        w, h = self.w // S, self.h // S
        raw = bytearray()
        for y in range(h):
            raw.append(0)
            for x in range(w):
                i = (y * w + x) * 3
                raw += rgb[i:i + 3]
                raw.append(alpha[i])

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n"
        data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        data += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def downsample(canvas):
    # Box-averages the supersampled buffer down to output pixels (RGB).
    w, h, sw, src = canvas.w // S, canvas.h // S, canvas.w, canvas.buf
    out = bytearray(w * h * 3)
    area = S * S
    for y in range(h):
        rows = [(y * S + k) * sw * 3 for k in range(S)]
        for x in range(w):
            base = x * S * 3
            for ch in range(3):
                t = 0
                for r0 in rows:
                    for m in range(S):
                        t += src[r0 + base + m * 3 + ch]
                out[(y * w + x) * 3 + ch] = t // area
    return out


def limbs(c, chains, color, width=14):
    for chain in chains:
        c.stroke(chain, width, color)


def head(c, x, y, color, r=22, eyes_closed=False, facing=1):
    c.circle(x, y, r, color)
    if eyes_closed:
        ex = x + facing * r * 0.45
        c.stroke(arc_pts(ex, y - 4, 6, 4, 0.2, math.pi - 0.2), 3, (255, 255, 255))


def floor(c, y, x0=40, x1=760):
    c.rect(x0, y, x1 - x0, 6, FLOOR, radius=3)


def mat(c, x, y, w):
    c.rect(x, y, w, 14, MAT, radius=7)


def curved_arrow(c, cx, cy, r, a0, a1, color, width=6, head_len=16):
    c.arrow(arc_pts(cx, cy, r, r, a0, a1), width, color, head=head_len)


def hand_blob(c, x, y, color=THERAPIST, rx=16, ry=11, rot=0.0):
    c.ellipse(x, y, rx, ry, color, rot=rot)


def stopwatch(c, x, y, r=24):
    c.rect(x - 7, y - r - 12, 14, 10, INK, radius=3)
    c.circle(x, y, r, INK)
    c.circle(x, y, r - 5, (255, 255, 255))
    c.stroke([(x, y), (x, y - r + 10)], 4, INK)
    c.stroke([(x, y), (x + 9, y + 4)], 4, GUIDE)


# Quadruped in side view facing right; `pitch` lifts (+) or lowers (-) the head, `sink` moves
# the hips towards the heels, `elbow` bends the arms.
def quadruped(c, x, ground, color, pitch=0.0, sink=0.0, elbow=0.0, eyes_closed=False):
    knee = (x, ground - 8)
    hip = (x + 8 - sink * 30, ground - 118 + sink * 40)
    hand = (x + 190, ground - 8)
    shoulder_h = 118 - elbow * 45
    shoulder = (x + 178 + elbow * 10, ground - shoulder_h)
    mid = ((shoulder[0] + hand[0]) / 2 + elbow * 40, (shoulder[1] + hand[1]) / 2)
    limbs(c, [[knee, (x - 95, ground - 8)], [hip, knee]], color, 15)
    c.stroke([hip, shoulder], 18, color)
    limbs(c, [[shoulder, mid, hand]], color, 14)
    nx, ny = shoulder[0] + 34 * math.cos(-pitch), shoulder[1] + 34 * math.sin(-pitch) - 8
    c.stroke([shoulder, (nx, ny)], 12, color)
    head(c, nx + 20 * math.cos(-pitch), ny + 20 * math.sin(-pitch) - 4, color, eyes_closed=eyes_closed)
    return {"hip": hip, "shoulder": shoulder, "head": (nx, ny), "elbow": mid}


def atos_reflex():
    c = ExamCanvas((236, 243, 250))
    # Left: the starting position from the side, spine parallel to the floor, eyes closed.
    floor(c, 420, 40, 380)
    quadruped(c, 150, 420, CHILD, eyes_closed=True)
    c.dashed([(150, 290), (350, 290)], 3, GUIDE)
    # Right: seen from above, the head turned to the left by the therapist's hands.
    sx, sy = 590, 175                      # shoulders, child facing up the picture
    c.stroke([(sx, sy), (sx, sy + 190)], 18, CHILD)               # spine
    c.stroke([(sx - 60, sy), (sx + 60, sy)], 14, CHILD)           # shoulder line
    c.stroke([(sx - 45, sy + 190), (sx + 45, sy + 190)], 14, CHILD)  # pelvis
    # Face side (left of the child, the viewer's left): arm straightened.
    c.stroke([(sx - 60, sy), (sx - 150, sy - 40)], 14, REACTION)
    # Occiput side (right): elbow bent.
    c.stroke([(sx + 60, sy), (sx + 120, sy - 10), (sx + 100, sy - 70)], 14, REACTION)
    limbs(c, [[(sx - 45, sy + 190), (sx - 70, sy + 250)], [(sx + 45, sy + 190), (sx + 70, sy + 250)]], CHILD)
    # Head turned about 60 degrees to the left: the nose points up and left.
    hx, hy = sx, sy - 62
    c.circle(hx, hy, 32, CHILD)
    ang = math.radians(-90 - 60)
    tip = (hx + 54 * math.cos(ang), hy + 54 * math.sin(ang))
    c.polygon([tip, (hx + 24 * math.cos(ang + 0.6), hy + 24 * math.sin(ang + 0.6)),
               (hx + 24 * math.cos(ang - 0.6), hy + 24 * math.sin(ang - 0.6))], CHILD)
    hand_blob(c, hx - 40, hy + 16, rot=0.9)
    hand_blob(c, hx + 40, hy - 16, rot=0.9)
    curved_arrow(c, hx, hy, 66, -math.pi / 2, -math.pi / 2 - 1.05, INK)
    c.dashed([(hx, hy - 30), (hx, hy - 110)], 3, GUIDE)
    return c


def tob_reflex():
    c = ExamCanvas((238, 246, 238))
    # Stage 1, prone: the aeroplane position, head, chest, arms and legs lifted, timed.
    mat(c, 60, 210, 560)
    c.stroke([(250, 204), (400, 186)], 20, CHILD)                         # trunk, chest raised
    limbs(c, [[(250, 200), (160, 178), (80, 156)], [(392, 182), (480, 150), (570, 128)]], CHILD, 15)
    c.stroke([(400, 184), (440, 168)], 12, CHILD)
    head(c, 462, 156, CHILD)
    for x, y in ((95, 120), (330, 150), (560, 92)):
        c.arrow([(x, y + 10), (x, y - 30)], 5, REACTION, head=14)
    stopwatch(c, 690, 150)
    # Stage 2, supine: lying on the back, arms along the body, legs straight.
    mat(c, 60, 420, 560)
    c.stroke([(250, 405), (420, 405)], 20, CHILD)
    limbs(c, [[(250, 405), (80, 410)], [(410, 412), (280, 416)]], CHILD, 13)
    c.stroke([(420, 405), (455, 400)], 12, CHILD)
    head(c, 478, 396, CHILD)
    # The flexion tendency to watch: knees and head drawn up.
    c.dashed(bezier((250, 395), (210, 330), (130, 330), (95, 395)), 4, REACTION)
    c.dashed(bezier((455, 380), (470, 330), (430, 310), (400, 322)), 4, REACTION)
    return c


def stos_reflex():
    c = ExamCanvas((244, 240, 250))
    floor(c, 430, 40, 380)
    floor(c, 430, 420, 760)
    # Head lifted: arms straighten, hips sink towards the heels.
    knee, hip, shoulder, hand = (150, 420), (128, 338), (320, 300), (330, 420)
    limbs(c, [[knee, (60, 422)], [hip, knee]], CHILD, 15)
    c.stroke([hip, shoulder], 18, CHILD)
    c.stroke([shoulder, hand], 14, CHILD)
    c.stroke([shoulder, (348, 268)], 12, CHILD)
    head(c, 360, 244, CHILD)
    curved_arrow(c, 330, 282, 78, -0.15, -1.0, INK, width=5, head_len=14)
    c.arrow([(116, 322), (92, 368)], 6, REACTION, head=16)
    # Head lowered: elbows bend, hips rise.
    knee, hip, shoulder, elbow, hand = (530, 420), (548, 292), (700, 350), (676, 392), (728, 420)
    limbs(c, [[knee, (440, 422)], [hip, knee]], CHILD, 15)
    c.stroke([hip, shoulder], 18, CHILD)
    c.stroke([shoulder, elbow, hand], 14, CHILD)
    c.stroke([shoulder, (722, 372)], 12, CHILD)
    head(c, 740, 384, CHILD, r=20)
    c.circle(elbow[0], elbow[1], 11, REACTION)
    curved_arrow(c, 690, 340, 72, -0.55, 0.35, INK, width=5, head_len=14)
    c.arrow([(548, 276), (548, 214)], 6, REACTION, head=16)
    return c


def galant_reflex():
    c = ExamCanvas((250, 242, 236))
    # Child prone seen from above, head at the top.
    c.rect(250, 40, 300, 430, MAT, radius=18)
    cx = 400
    head(c, cx, 92, CHILD, r=30)
    c.stroke([(cx, 130), (cx, 330)], 22, CHILD)                       # trunk
    c.stroke([(cx - 70, 150), (cx + 70, 150)], 16, CHILD)             # shoulders
    limbs(c, [[(cx - 70, 150), (cx - 80, 250), (cx - 72, 320)], [(cx + 70, 150), (cx + 80, 250), (cx + 72, 320)]],
          CHILD, 14)                                                 # arms along the body
    c.stroke([(cx - 42, 330), (cx + 42, 330)], 16, CHILD)             # pelvis
    limbs(c, [[(cx - 30, 330), (cx - 38, 445)], [(cx + 30, 330), (cx + 38, 445)]], CHILD, 15)
    # The stroke 3-4 cm beside the spine, from the shoulder blade to the buttock.
    c.dashed([(cx - 34, 165), (cx - 34, 320)], 5, GUIDE)
    c.arrow([(cx - 34, 300), (cx - 34, 330)], 5, GUIDE, head=14)
    hand_blob(c, cx - 34, 160, rx=13, ry=20)
    # The reaction: the hip swings towards the stimulated side.
    curved_arrow(c, cx, 330, 110, math.pi * 0.55, math.pi * 0.95, REACTION, width=7, head_len=18)
    c.dashed([(cx, 340), (cx, 460)], 3, FLOOR)
    return c


def moro_reflex():
    c = ExamCanvas((246, 241, 236))
    mat(c, 60, 410, 680)
    # Child seated, legs straight, tilted back about 30 degrees into the therapist's hands.
    hip = (340, 392)
    tilt = math.radians(30)
    neck = (hip[0] - 130 * math.sin(tilt), hip[1] - 130 * math.cos(tilt))
    limbs(c, [[hip, (450, 396), (570, 400)]], CHILD, 16)
    c.stroke([hip, neck], 18, CHILD)
    hx, hy = neck[0] - 26 * math.sin(tilt), neck[1] - 26 * math.cos(tilt) - 8
    head(c, hx, hy, CHILD, eyes_closed=True)
    # Phase I: arms flung up and out, fingers spread.
    for dx, dy in ((80, -150), (125, -100)):
        end = (neck[0] + dx, neck[1] + dy)
        c.stroke([neck, (neck[0] + dx * 0.5, neck[1] + dy * 0.6), end], 13, REACTION)
        for k in (-0.5, 0, 0.5):
            ang = math.atan2(dy, dx) + k
            c.stroke([end, (end[0] + 18 * math.cos(ang), end[1] + 18 * math.sin(ang))], 5, REACTION)
    # The upright line and the 30 degree arc of the tilt.
    c.dashed([hip, (hip[0], hip[1] - 190)], 3, GUIDE)
    c.arrow(arc_pts(hip[0], hip[1], 165, 165, -math.pi / 2, -math.pi / 2 - tilt + 0.04), 5, INK, head=14)
    # Therapist kneeling close behind, hands on the shoulder blades and the back of the head.
    t_hip, t_knee, t_neck = (150, 300), (150, 400), (150, 188)
    limbs(c, [[t_hip, t_knee, (64, 400)]], THERAPIST, 16)
    c.stroke([t_hip, t_neck], 18, THERAPIST)
    head(c, 150, 156, THERAPIST, r=24)
    limbs(c, [[t_neck, (200, 262), (neck[0] - 12, neck[1] + 34)], [t_neck, (196, 214), (hx - 22, hy + 4)]],
          THERAPIST, 12)
    return c


def palm(c, x, y, curled=False, mirror=1):
    # An open hand, palm up, fingers pointing up the picture; thumb towards `mirror` side.
    c.ellipse(x, y, 62, 72, SKIN)
    for i, dx in enumerate((-42, -14, 14, 42)):
        length = (70, 86, 82, 64)[i]
        if curled:
            c.rect(x + dx - 13, y - 78, 26, 40, SKIN, radius=13)
            c.stroke(arc_pts(x + dx, y - 62, 11, 9, math.pi * 1.1, math.pi * 1.9), 3, (205, 150, 125))
        else:
            c.rect(x + dx - 12, y - 60 - length, 24, length + 20, SKIN, radius=12)
    tx = x + mirror * 62
    c.stroke([(x + mirror * 40, y + 10), (tx + mirror * 18, y - 30), (tx + mirror * 28, y - 62)], 24, SKIN)
    c.rect(x - 46, y + 55, 92, 70, SKIN, radius=20)              # wrist
    c.ring(x, y + 5, 30, 22, 2, (205, 150, 125))                 # palm creases


def palmar_reflex():
    c = ExamCanvas((236, 243, 250))
    c.rect(60, 360, 680, 110, MAT, radius=24)                     # knees under the hands
    # Left hand: pressed at the centre of the palm, the fingers close.
    palm(c, 250, 300, curled=True, mirror=1)
    c.stroke([(380, 130), (272, 282)], 20, INK)                   # pen, tip on the palm
    c.polygon([(262, 276), (280, 290), (254, 304)], INK)
    c.circle(250, 302, 9, GUIDE)
    for dx in (-42, -14, 14, 42):
        c.arrow(arc_pts(250 + dx, 196, 16, 22, -math.pi * 0.85, -math.pi * 0.15), 4, REACTION, head=10)
    # Right hand: relaxed, not yet tested.
    palm(c, 560, 300, curled=False, mirror=-1)
    c.circle(560, 302, 8, (150, 160, 175))
    return c


def lateralization():
    c = ExamCanvas((240, 244, 248))
    floor(c, 440)
    # Child standing, holding a paper tube to the right eye; a ball before the right foot.
    j = {"neck": (420, 190), "hip": (420, 300), "elbowL": (370, 240), "handL": (360, 295),
         "elbowR": (480, 200), "handR": (450, 150), "kneeL": (405, 370), "footL": (400, 435),
         "kneeR": (438, 370), "footR": (450, 435)}
    hb.figure(c, j, CHILD, width=15, head=28)
    c.rect(444, 148, 62, 22, REACTION, radius=8)                  # paper tube at the eye
    c.circle(510, 420, 18, REACTION)                              # ball to kick
    c.arrow([(470, 428), (492, 424)], 4, INK, head=10)
    # A drawn circle on a sheet (writing hand) and a target for the throw.
    c.rect(560, 250, 120, 90, (255, 255, 255), radius=6)
    c.ring(620, 295, 28, 26, 4, CHILD)
    c.circle(700, 150, 36, GUIDE)
    c.circle(700, 150, 24, (255, 255, 255))
    c.circle(700, 150, 12, GUIDE)
    c.dashed(bezier((460, 150), (540, 60), (630, 70), (680, 130)), 4, FLOOR)
    # The therapist watches from about 1.5 m and does not prompt.
    t = {"neck": (120, 200), "hip": (120, 310), "elbowL": (90, 250), "handL": (100, 300),
         "elbowR": (150, 250), "handR": (140, 300), "kneeL": (110, 375), "footL": (105, 435),
         "kneeR": (132, 375), "footR": (138, 435)}
    hb.figure(c, t, THERAPIST, width=14, head=24)
    c.arrow([(200, 470), (360, 470)], 4, INK, head=12)
    c.arrow([(360, 470), (200, 470)], 4, INK, head=12)
    c.dashed([(150, 160), (395, 150)], 3, FLOOR)
    return c


def nystagmus():
    c = ExamCanvas((238, 244, 250))
    floor(c, 450)
    # Swivel chair: base on wheels locked, a column and a seat that turns freely.
    c.rect(250, 436, 200, 12, FLOOR, radius=6)
    for x in (262, 350, 438):
        c.circle(x, 444, 9, INK)
    c.rect(340, 330, 20, 108, FLOOR, radius=6)
    c.rect(240, 312, 220, 24, MAT, radius=12)
    # Child cross-legged on the seat, head bent 30 degrees forward, facing right.
    hip, neck = (340, 300), (352, 190)
    c.ellipse(352, 306, 92, 18, CHILD)                            # crossed shins
    c.stroke([hip, neck], 20, CHILD)
    limbs(c, [[neck, (392, 240), (420, 288)]], CHILD, 12)          # hands resting on the knees
    tilt = math.radians(30)
    hx, hy = neck[0] + 30 * math.sin(tilt), neck[1] - 30 * math.cos(tilt)
    c.dashed([neck, (neck[0], neck[1] - 110)], 3, GUIDE)
    c.dashed([neck, (neck[0] + 110 * math.sin(tilt), neck[1] - 110 * math.cos(tilt))], 3, GUIDE)
    c.stroke([neck, (hx, hy)], 12, CHILD)
    head(c, hx + 8, hy - 14, CHILD, r=26)
    c.arrow(arc_pts(neck[0], neck[1], 92, 92, -math.pi / 2, -math.pi / 2 + tilt - 0.05), 4, INK, head=12)
    # Ten turns in twenty seconds: the rotation around the chair's axis.
    c.arrow(arc_pts(350, 322, 150, 34, math.pi * 0.15, math.pi * 0.9), 6, REACTION, head=18)
    # Therapist's finger about 30 cm before the eyes, at eye level.
    c.stroke([(690, 176), (560, 168)], 16, THERAPIST)
    c.stroke([(560, 168), (520, 166)], 8, SKIN)
    c.dashed([(hx + 34, hy - 14), (514, 166)], 3, FLOOR)
    # The stopwatch that decides the result.
    stopwatch(c, 640, 330, r=34)
    # The eye movements to time: quick beats one way, slow drift back.
    c.arrow([(470, 96), (510, 96)], 4, REACTION, head=10)
    c.arrow([(510, 112), (470, 112)], 4, REACTION, head=10)
    return c


DRAWINGS = {
    "atos_reflex.png": atos_reflex,
    "tob_reflex.png": tob_reflex,
    "stos_reflex.png": stos_reflex,
    "galant_reflex.png": galant_reflex,
    "moro_reflex.png": moro_reflex,
    "palmar_reflex.png": palmar_reflex,
    "lateralization.png": lateralization,
    "nystagmus.png": nystagmus,
}
# vestibular.png and tactile.png are the handbook's pictures (draw_handbook_images.py); the
# vestibular and tactile method views show them as they are.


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
