#!/usr/bin/env python3
"""Draws the program's action icons (24 x 24 SVG) for the light and the dark icon theme.

Every icon is line art on one grid with one stroke width, drawn once here and coloured per
theme, so that both themes always hold the same names and the same shapes. Run it after
changing a shape; the SVG files it writes are part of the sources:

    python3 resources/icons/draw-icons.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

THEMES = {
    "light-style": {
        "description": "Light Icon themes",
        "F": "#3a3f44",   # line work
        "A": "#2a82da",   # accent
        "S": "#d6e6f7",   # soft accent fill
        "P": "#ffffff",   # paper
        "M": "#8a9096",   # muted line work
        "R": "#d9453b",   # red
        "G": "#2e9e4f",   # green
        "Y": "#e8a91c",   # yellow
        "C": "#23b5c8",   # cyan
        "K": "#ffffff",   # glyph on a filled disc
    },
    "dark-style": {
        "description": "Dark Icon themes",
        "F": "#e3e6e8",
        "A": "#5aaaf2",
        "S": "#2f4a66",
        "P": "#4a4f54",
        "M": "#9aa1a8",
        "R": "#f0625a",
        "G": "#4cc274",
        "Y": "#f2bd3c",
        "C": "#45cfe0",
        "K": "#1f2326",
    },
}


def stroke(color="F", width=1.5, extra=""):
    return f'fill="none" stroke="{{{color}}}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round" {extra}'


def frame(x, y, w, h, fill="P", color="F", rx=1.5):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{{{fill}}}" {stroke(color)[12:]}/>'


def picture(x, y, w, h, fill="P"):
    """A framed photograph: frame, hill and sun."""
    sun_r = min(w, h) * 0.12
    return (frame(x, y, w, h, fill)
            + f'<path d="M{x + 1.5} {y + h - 1.5} L{x + w * 0.38} {y + h * 0.5} L{x + w * 0.6} {y + h * 0.72} '
              f'L{x + w * 0.75} {y + h * 0.6} L{x + w - 1.5} {y + h - 1.5}" {stroke("A")}/>'
            + f'<circle cx="{x + w * 0.72}" cy="{y + h * 0.3}" r="{sun_r:.2f}" fill="{{A}}"/>')


def line(x1, y1, x2, y2, color="F", width=1.5):
    return f'<path d="M{x1} {y1} L{x2} {y2}" {stroke(color, width)}/>'


def path(d, color="F", width=1.5, fill=None):
    s = stroke(color, width)
    if fill:
        s = s.replace('fill="none"', f'fill="{{{fill}}}"')
    return f'<path d="{d}" {s}/>'


def circle(cx, cy, r, color="F", fill=None, width=1.5):
    s = stroke(color, width)
    if fill:
        s = s.replace('fill="none"', f'fill="{{{fill}}}"')
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {s}/>'


def disc(cx, cy, r, fill):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{{{fill}}}"/>'


def plus_badge(cx=18, cy=18, color="A"):
    return (disc(cx, cy, 5, color) + line(cx - 2.5, cy, cx + 2.5, cy, "K", 1.6)
            + line(cx, cy - 2.5, cx, cy + 2.5, "K", 1.6))


def gear(cx, cy, outer, inner, teeth, hole, color="F", fill="S"):
    points = []
    for i in range(teeth * 2):
        for k in (-0.28, 0.28):
            angle = (i + 0.5 + k) * math.pi / teeth
            r = outer if i % 2 == 0 else inner
            points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    d = "M" + " L".join(f"{px:.2f} {py:.2f}" for px, py in points) + " Z"
    return path(d, color, 1.3, fill) + circle(cx, cy, hole, color, "P", 1.3)


def magnifier(inner=""):
    return circle(10, 10, 6.5, "F", "P") + line(14.8, 14.8, 20.5, 20.5, "F", 2.2) + inner


def floppy(x=3.5, y=3.5, s=17):
    return (path(f"M{x + 1.5} {y} H{x + s - 3} L{x + s} {y + 3} V{y + s - 1.5} Q{x + s} {y + s} {x + s - 1.5} {y + s} "
                 f"H{x + 1.5} Q{x} {y + s} {x} {y + s - 1.5} V{y + 1.5} Q{x} {y} {x + 1.5} {y} Z", "F", 1.5, "P")
            + path(f"M{x + 4} {y} V{y + 5} H{x + s - 5} V{y}", "F", 1.3, "S")
            + frame(x + 3.5, y + 9.5, s - 7, s - 9.5, "S", "A", 1))


def glasses(left, right):
    return (path("M2 10.5 H22", "F", 1.3)
            + path("M3 9.5 H10.5 V15 Q10.5 17 8.5 17 H5 Q3 17 3 15 Z", "F", 1.4, left)
            + path("M13.5 9.5 H21 V15 Q21 17 19 17 H15.5 Q13.5 17 13.5 15 Z", "F", 1.4, right)
            + path("M10.5 11 Q12 9.5 13.5 11", "F", 1.3))


def arrow(direction):
    shapes = {
        "up": "M12 19.5 V5 M6 10.5 L12 4.5 L18 10.5",
        "down": "M12 4.5 V19 M6 13.5 L12 19.5 L18 13.5",
        "next": "M4.5 12 H19 M13.5 6 L19.5 12 L13.5 18",
        "previous": "M19.5 12 H5 M10.5 6 L4.5 12 L10.5 18",
    }
    return path(shapes[direction], "F", 2)


def corner(where):
    x, sx = (4, 1) if "left" in where else (20, -1)
    y, sy = (4, 1) if "top" in where else (20, -1)
    return (path(f"M{x} {y + sy * 9} V{y} H{x + sx * 9}", "A", 2.2)
            + frame(6.5, 6.5, 11, 11, "S", "M", 1))


def stripes(vertical, count=6):
    out = frame(3, 3, 18, 18, "P", "F")
    for i in range(count):
        opacity = 0.25 + 0.6 * abs(math.sin((i + 0.5) * math.pi / count))
        pos = 5 + i * 14 / count
        if vertical:
            out += f'<rect x="{pos:.2f}" y="5" width="{14 / count / 2:.2f}" height="14" fill="{{A}}" opacity="{opacity:.2f}"/>'
        else:
            out += f'<rect x="5" y="{pos:.2f}" width="14" height="{14 / count / 2:.2f}" fill="{{A}}" opacity="{opacity:.2f}"/>'
    return out


def interlaced(x, y, w, h, count=6):
    out = frame(x, y, w, h, "P", "F")
    step = (w - 3) / count
    for i in range(count):
        color = "A" if i % 2 == 0 else "R"
        out += f'<rect x="{x + 1.5 + i * step:.2f}" y="{y + 1.5}" width="{step:.2f}" height="{h - 3}" fill="{{{color}}}" opacity="0.75"/>'
    return out


def trash(inner=""):
    return (path("M4.5 6.5 H19.5 M9.5 6.5 V4.5 H14.5 V6.5", "F", 1.5)
            + path("M6.5 6.5 L7.5 20 H16.5 L17.5 6.5 Z", "F", 1.5, "P") + inner)


def padlock(closed):
    shackle = "M8 11 V8 Q8 4 12 4 Q16 4 16 8 V11" if closed else "M8 11 V8 Q8 4 12 4 Q16 4 16 7.5"
    return path(shackle, "F", 1.7) + frame(5.5, 11, 13, 9.5, "S", "F", 1.5) + disc(12, 15.7, 1.5, "F")


def folder(fill="S"):
    return path("M3 6.5 Q3 5 4.5 5 H9.5 L11.5 7 H19.5 Q21 7 21 8.5 V18 Q21 19.5 19.5 19.5 H4.5 Q3 19.5 3 18 Z",
                "F", 1.5, fill)


def eye(barred=False):
    out = (path("M2.5 12 Q12 3.5 21.5 12 Q12 20.5 2.5 12 Z", "F", 1.5, "P")
           + circle(12, 12, 3.5, "A", "S", 1.5) + disc(12, 12, 1.4, "F"))
    if barred:
        out += line(4.5, 20, 19.5, 4, "R", 2)
    return out


def digit_badge(text):
    return (disc(17.5, 17.5, 5, "A")
            + f'<text x="17.5" y="20.6" font-family="DejaVu Sans, sans-serif" font-size="8.5" font-weight="bold" '
              f'text-anchor="middle" fill="{{K}}">{text}</text>')


def glyph_disc(color, glyph):
    return disc(12, 12, 9.5, color) + glyph


def camera(x=2.5, y=6.5):
    return (path(f"M{x} {y + 2} Q{x} {y} {x + 2} {y} H{x + 4.5} L{x + 6} {y - 2} H{x + 13} L{x + 14.5} {y} H{x + 17} "
                 f"Q{x + 19} {y} {x + 19} {y + 2} V{y + 11} Q{x + 19} {y + 13} {x + 17} {y + 13} H{x + 2} "
                 f"Q{x} {y + 13} {x} {y + 11} Z", "F", 1.5, "P")
            + circle(x + 9.5, y + 6.5, 3.6, "A", "S", 1.5))


def sequence(n=3):
    out = ""
    for i in range(n):
        out += frame(2.5 + i * 6.5, 7.5, 5.5, 7, "S" if i % 2 else "P", "F", 1)
    return out


def monitor(inner=""):
    return (frame(2.5, 4, 19, 12.5, "S", "F") + line(12, 16.5, 12, 19.5) + line(7.5, 20, 16.5, 20) + inner)


def magnifier_text(text):
    return (f'<text x="10" y="12.6" font-family="DejaVu Sans, sans-serif" font-size="6.5" font-weight="bold" '
            f'text-anchor="middle" fill="{{A}}">{text}</text>')


ICONS = {
    "add-images": frame(3, 3, 13, 10, "S", "M") + picture(6, 6, 13, 10) + plus_badge(),
    "anaglyph": glasses("R", "C"),
    "anaglyph-view": frame(2.5, 4, 19, 16, "P", "F")
                     + '<circle cx="10" cy="12" r="4.5" fill="{R}" opacity="0.8"/>'
                     + '<circle cx="14" cy="12" r="4.5" fill="{C}" opacity="0.8"/>',
    "angle-bottom-left": corner("bottom-left"),
    "angle-bottom-right": corner("bottom-right"),
    "angle-top-left": corner("top-left"),
    "angle-top-right": corner("top-right"),
    "application-exit": path("M13.5 4 H6 Q4.5 4 4.5 5.5 V18.5 Q4.5 20 6 20 H13.5", "F", 1.5)
                        + path("M10 12 H20.5 M16.5 8 L20.5 12 L16.5 16", "R", 2),
    "application-icon": '<rect x="2.5" y="2.5" width="19" height="19" rx="4" fill="{A}"/>'
                        + "".join(f'<path d="M{5 + i * 3.5} 5.5 Q{6.75 + i * 3.5} 12 {5 + i * 3.5} 18.5" '
                                  f'fill="none" stroke="{{K}}" stroke-width="1.3" stroke-linecap="round" opacity="0.9"/>'
                                  for i in range(5)),
    "bandings-horizontal": stripes(False),
    "bandings-vertical": stripes(True),
    "cog": gear(12, 12, 9.5, 7, 8, 3),
    "cogs": gear(9, 9.5, 7.3, 5.2, 7, 2.2) + gear(17, 17, 5.2, 3.6, 6, 1.5, "F", "P"),
    "color-picker": '<g transform="rotate(45 12 12)">'
                    + '<rect x="10" y="1" width="4" height="5.5" rx="2" fill="{F}"/>'
                    + '<rect x="8.3" y="6.3" width="7.4" height="2.2" rx="1" fill="{F}"/>'
                    + path("M10.6 8.5 V18.3 L12 21.5 L13.4 18.3 V8.5", "F", 1.3, "P")
                    + '<rect x="11.2" y="13" width="1.6" height="5.2" fill="{A}"/>' + "</g>",
    "computer": monitor(),
    "depth-of-field": path("M2.5 12 L21.5 5 M2.5 12 L21.5 19", "M", 1.2)
                      + line(8, 6, 8, 18, "F", 1.3) + line(14, 5.5, 14, 18.5, "A", 2.2)
                      + line(20, 6, 20, 18, "F", 1.3) + disc(2.5, 12, 1.6, "F"),
    "depth-of-field-2": circle(12, 12, 9.5, "M", None, 1.2).replace('stroke-linejoin="round"', 'stroke-linejoin="round" stroke-dasharray="2 2"')
                        + circle(12, 12, 6, "A", "S", 1.5) + disc(12, 12, 2, "A"),
    "depth-tool": path("M3 17 L17 3 L21 7 L7 21 Z", "F", 1.4, "S")
                  + "".join(line(6 + i * 3, 14 + -i * 3, 8 + i * 3, 16 - i * 3, "F", 1.2) for i in range(4)),
    "depth-tool-reset": path("M3 17 L12 8 L16 12 L7 21 Z", "F", 1.4, "S")
                        + "".join(line(6 + i * 3, 14 - i * 3, 8 + i * 3, 16 - i * 3, "F", 1.2) for i in range(2))
                        + path("M14 4.5 A5 5 0 1 1 14.5 13.5", "A", 1.6) + path("M13 2 L14 4.5 L11.5 5.5", "A", 1.6),
    "depth-view": '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                  '<stop offset="0" stop-color="#111111"/><stop offset="1" stop-color="#f2f2f2"/></linearGradient></defs>'
                  '<rect x="3" y="3" width="18" height="18" rx="1.5" fill="url(#g)"/>'
                  + frame(3, 3, 18, 18, "none", "F").replace('fill="{none}"', 'fill="none"')
                  + path("M3.5 17 L9 11 L12.5 14 L15.5 10.5 L20.5 16", "A", 1.6),
    "dialog-apply": path("M4 12.5 L9.5 18 L20 6.5", "G", 2.6),
    "dialog-cancel": circle(12, 12, 8.5, "R", None, 2) + line(6, 18, 18, 6, "R", 2),
    "dialog-close": path("M6 6 L18 18 M18 6 L6 18", "F", 2.2),
    "dialog-error": glyph_disc("R", path("M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5", "K", 2.2)),
    "dialog-information": glyph_disc("A", disc(12, 7.5, 1.5, "K") + line(12, 11, 12, 17, "K", 2.4)),
    "dialog-no": circle(12, 12, 9, "R", "P", 1.6) + path("M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5", "R", 2),
    "dialog-ok": path("M4 12.5 L9.5 18 L20 6.5", "G", 2.6),
    "dialog-question": glyph_disc("A", path("M9 9.5 Q9 6.5 12 6.5 Q15 6.5 15 9.2 Q15 11 12.8 12 Q12 12.5 12 14",
                                                "K", 2.1) + disc(12, 17.3, 1.4, "K")),
    "dialog-reset": path("M19.5 12 A7.5 7.5 0 1 1 17.3 6.7", "F", 1.8) + path("M17.9 2.6 L17.3 6.7 L13.2 6.1", "A", 1.8),
    "dialog-warning": path("M12 3 L21.5 20 H2.5 Z", "Y", 1.5, "Y")
                      + line(12, 9, 12, 14, "K" if False else "F", 2.2).replace("{F}", "#1f2326")
                      + disc(12, 17, 1.3, "F").replace("{F}", "#1f2326"),
    "dialog-yes": circle(12, 12, 9, "G", "P", 1.6) + path("M7.5 12.5 L10.8 15.8 L16.5 9", "G", 2),
    "document": path("M6 3 H14 L19 8 V20 Q19 21 18 21 H6 Q5 21 5 20 V4 Q5 3 6 3 Z", "F", 1.5, "P")
                + path("M14 3 V8 H19", "F", 1.5) + line(8, 12, 16, 12, "M", 1.2) + line(8, 15, 16, 15, "M", 1.2)
                + line(8, 18, 13, 18, "M", 1.2),
    "document-new": path("M6 3 H14 L19 8 V20 Q19 21 18 21 H6 Q5 21 5 20 V4 Q5 3 6 3 Z", "F", 1.5, "P")
                    + path("M14 3 V8 H19", "F", 1.5) + plus_badge(),
    "document-open": path("M3 6.5 Q3 5 4.5 5 H9 L11 7 H18 Q19.5 7 19.5 8.5 V10", "F", 1.5)
                     + path("M3 19 V6.5 M3 19 L6.5 10.5 Q7 10 8 10 H21 Q22 10 21.6 11 L18.5 19 Z", "F", 1.5, "S"),
    "document-save": floppy(),
    "document-save-as": floppy(2.5, 2.5, 15)
                        + path("M20.5 12 L22 13.5 L15.5 20 L13 20.5 L13.5 18 Z", "A", 1.4, "S"),
    "drive-harddisk": frame(2.5, 7, 19, 10, "S", "F", 2) + line(5.5, 14, 12, 14, "M", 1.2)
                      + disc(17.5, 12, 1.3, "G"),
    "duplicate": frame(3, 3, 12, 12, "S", "M") + frame(9, 9, 12, 12, "P", "F"),
    "edit-delete": trash(line(10, 10, 10, 17, "M", 1.3) + line(14, 10, 14, 17, "M", 1.3)),
    "edit-delete-2": trash(path("M9.5 10.5 L14.5 16.5 M14.5 10.5 L9.5 16.5", "R", 1.6)),
    "edit-delete-3": frame(3, 6, 18, 12, "P", "F", 2) + line(8, 12, 16, 12, "R", 2),
    "extend-sequence": sequence(2) + frame(15.5, 7.5, 5.5, 7, "S", "A", 1).replace("stroke=", 'stroke-dasharray="1.5 1.5" stroke=')
                       + path("M4 18.5 H19 M16.5 16 L19 18.5 L16.5 21", "A", 1.5),
    "eye": eye(),
    "eye-barred": eye(True),
    "field-locked": padlock(True),
    "field-unlocked": padlock(False),
    "file-dialog-detailed-view": "".join(disc(5, 6 + i * 6, 1.5, "A") + line(9, 6 + i * 6, 20, 6 + i * 6, "F", 1.5)
                                         for i in range(3)),
    "file-dialog-list-view": "".join(frame(3.5 + c * 9, 3.5 + r * 9, 7, 7, "S", "F", 1.2) for r in range(2) for c in range(2)),
    "focus-tool": path("M3 8 V3 H8 M16 3 H21 V8 M21 16 V21 H16 M8 21 H3 V16", "F", 1.6)
                  + circle(12, 12, 4, "A", None, 1.5) + disc(12, 12, 1.2, "A"),
    "folder": folder(),
    "folder-new": folder() + plus_badge(),
    "folder-remote": folder() + circle(16.5, 15, 4, "A", "P", 1.3) + line(12.5, 15, 20.5, 15, "A", 1.1)
                     + path("M16.5 11 Q14.5 15 16.5 19 Q18.5 15 16.5 11", "A", 1.1),
    "go-down": arrow("down"),
    "go-next": arrow("next"),
    "go-previous": arrow("previous"),
    "go-up": arrow("up"),
    "gray-anaglyph": glasses("M", "S"),
    "grid": frame(3, 3, 18, 18, "P", "F") + line(9, 3.5, 9, 20.5, "F", 1.3) + line(15, 3.5, 15, 20.5, "F", 1.3)
            + line(3.5, 9, 20.5, 9, "F", 1.3) + line(3.5, 15, 20.5, 15, "F", 1.3)
            + '<rect x="9.7" y="9.7" width="4.6" height="4.6" fill="{A}"/>',
    "hamburger-menu": line(4, 6.5, 20, 6.5, "F", 2) + line(4, 12, 20, 12, "F", 2) + line(4, 17.5, 20, 17.5, "F", 2),
    "help-about": circle(12, 12, 9, "A", "P", 1.6) + disc(12, 7.6, 1.4, "A") + line(12, 11, 12, 17, "A", 2.2),
    "image-1": picture(2.5, 3.5, 16, 13) + digit_badge("1"),
    "image-2": picture(2.5, 3.5, 16, 13) + digit_badge("2"),
    "image-h-split": frame(3, 3, 18, 18, "P", "F") + '<rect x="4.5" y="12" width="15" height="7.5" fill="{S}"/>'
                     + line(3, 12, 21, 12, "A", 1.8),
    "image-v-split": frame(3, 3, 18, 18, "P", "F") + '<rect x="12" y="4.5" width="7.5" height="15" fill="{S}"/>'
                     + line(12, 3, 12, 21, "A", 1.8),
    "image-x-generic": picture(2.5, 4, 19, 16),
    "interlace": interlaced(3, 3, 18, 18),
    "load-images": frame(3, 3, 13, 10, "S", "M") + picture(6, 6, 13, 10)
                   + disc(18, 18, 5, "A") + path("M18 15.2 V20.5 M15.6 18.3 L18 20.7 L20.4 18.3", "K", 1.5),
    "load-images-2": folder() + picture(9, 10.5, 10, 7.5),
    "load-interlaced-image": interlaced(2.5, 2.5, 14, 14, 5)
                             + disc(18, 18, 5, "A") + path("M18 15.2 V20.5 M15.6 18.3 L18 20.7 L20.4 18.3", "K", 1.5),
    "measure-tool": path("M2.5 8.5 H21.5 V15.5 H2.5 Z", "F", 1.4, "S")
                    + "".join(line(5 + i * 2.8, 8.5, 5 + i * 2.8, 11.5 if i % 2 else 13, "F", 1.2) for i in range(6)),
    "mechanical-pitch-test": frame(2.5, 3, 19, 18, "P", "F")
                             + "".join(line(x, 5, x, 19, "F", 1.2) for x in (5, 7.4, 10, 12.8, 15.8, 19)),
    "media-floppy": floppy(),
    "menu-collapse": path("M6.5 6 L12 11.5 L17.5 6 M6.5 12.5 L12 18 L17.5 12.5", "F", 2),
    "menu-expand": path("M6 6.5 L11.5 12 L6 17.5 M12.5 6.5 L18 12 L12.5 17.5", "F", 2),
    "more": disc(5.5, 12, 2, "F") + disc(12, 12, 2, "F") + disc(18.5, 12, 2, "F"),
    "optical-pitch-test": frame(2.5, 3, 19, 18, "P", "F")
                          + "".join(f'<rect x="{x}" y="4.5" width="{w}" height="15" fill="{{{c}}}" opacity="0.85"/>'
                                    for x, w, c in ((4, 2, "R"), (6.6, 2.2, "G"), (9.4, 2.4, "A"),
                                                    (12.4, 2.6, "R"), (15.6, 2.8, "G"))),
    "overlapped-images": '<rect x="2.5" y="3.5" width="13" height="11" rx="1.5" fill="{A}" opacity="0.35"/>'
                         + frame(2.5, 3.5, 13, 11, "none", "F").replace('fill="{none}"', 'fill="none"')
                         + '<rect x="8.5" y="9.5" width="13" height="11" rx="1.5" fill="{R}" opacity="0.35"/>'
                         + frame(8.5, 9.5, 13, 11, "none", "F").replace('fill="{none}"', 'fill="none"'),
    "preferences-system": "".join(line(4, y, 20, y, "F", 1.5) + circle(x, y, 2.2, "A", "P", 1.5)
                                  for x, y in ((15, 6), (8, 12), (13, 18))),
    "screenshot": camera(),
    "simulate": path("M3 16 L8 5 H21 L16 16 Z", "F", 1.4, "S")
                + "".join(path(f"M{8.8 + i * 2.5} 5.5 Q{8.2 + i * 2.5} 10.7 {6 + i * 2.5} 15.5", "A", 1.1) for i in range(4))
                + path("M8 19 H16 M13.5 16.8 L16 19 L13.5 21.2", "F", 1.5),
    "single-view": picture(4, 4, 16, 16),
    "stereo-base": frame(2.5, 8, 7, 5.5, "S", "F", 1) + path("M9.5 9.5 L11.5 8.5 V13 L9.5 12", "F", 1.2)
                   + frame(14.5, 8, 7, 5.5, "S", "F", 1) + path("M21.5 9.5 L23 8.5 V13 L21.5 12", "F", 1.2)
                   + path("M5 18.5 H18 M7.5 16.3 L5 18.5 L7.5 20.7 M15.5 16.3 L18 18.5 L15.5 20.7", "A", 1.5),
    "stretch-vertically": line(4, 3.5, 20, 3.5, "F", 1.8) + line(4, 20.5, 20, 20.5, "F", 1.8)
                          + path("M12 6.5 V17.5 M8.5 9.5 L12 6 L15.5 9.5 M8.5 14.5 L12 18 L15.5 14.5", "A", 1.8),
    "swap-sequence": path("M4 8 H19 M15.5 4.5 L19 8 L15.5 11.5", "F", 1.8)
                     + path("M20 16 H5 M8.5 12.5 L5 16 L8.5 19.5", "A", 1.8),
    "system-search": magnifier(),
    "trim-sequence": circle(6.5, 17, 3, "F", "S", 1.5) + circle(17.5, 17, 3, "F", "S", 1.5)
                     + path("M8.5 14.8 L17 3.5 M15.5 14.8 L7 3.5", "F", 1.6) + disc(12, 9.4, 1, "A"),
    "user-desktop": monitor('<path d="M4 14.5 L9 9.5 L12 12 L15 9 L20 14.5" fill="none" stroke="{A}" '
                            'stroke-width="1.3" stroke-linejoin="round"/>'),
    "user-home": path("M3 11.5 L12 3.5 L21 11.5", "F", 1.7) + path("M5.5 9.5 V20 H18.5 V9.5", "F", 1.5, "P")
                 + frame(10, 13.5, 4, 6.5, "S", "A", 0.5),
    "video": frame(2.5, 6, 13.5, 12, "P", "F", 2) + path("M16 10.5 L21.5 7.5 V16.5 L16 13.5 Z", "F", 1.5, "S")
             + path("M7.5 9.5 V14.5 L11.5 12 Z", "A", 1.3, "A"),
    "zoom-fit-best": path("M3.5 8.5 V3.5 H8.5 M15.5 3.5 H20.5 V8.5 M20.5 15.5 V20.5 H15.5 M8.5 20.5 H3.5 V15.5", "F", 1.7)
                     + frame(8, 8, 8, 8, "S", "A", 1),
    "zoom-in": magnifier(line(7, 10, 13, 10, "A", 1.8) + line(10, 7, 10, 13, "A", 1.8)),
    "zoom-original": magnifier(magnifier_text("1:1")),
    "zoom-out": magnifier(line(7, 10, 13, 10, "A", 1.8)),
}

INDEX = """[Icon Theme]
Name={name}
Comment={description}
Directories=actions/24

[actions/24]
Size=24
Context=Actions
Type=Scalable
"""


def main():
    for theme, colours in THEMES.items():
        folder = os.path.join(HERE, theme, "actions", "24")
        os.makedirs(folder, exist_ok=True)
        for name, body in ICONS.items():
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                   + body.format(**colours) + "</svg>\n")
            with open(os.path.join(folder, name + ".svg"), "w") as out:
                out.write(svg)
        with open(os.path.join(HERE, theme, "index.theme"), "w") as out:
            out.write(INDEX.format(name=theme, description=colours["description"]))
    print(f"{len(ICONS)} icons in {len(THEMES)} themes")


if __name__ == "__main__":
    main()
