#!/usr/bin/env python3
"""Writes the program's icons (SVG, 32 x 32 units) and the resource file listing them.
Run it again after changing a drawing: python3 resources/icones/generate.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = {}


def icon(name, body, size=32):
    ICONS[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
                   f'viewBox="0 0 32 32">{body}</svg>\n')


BLUE, DARK, GREY, RED, GREEN = "#1f5fa8", "#203040", "#9aa4ae", "#c0392b", "#2e8b57"

# Player keys.
icon("Joue", f'<path d="M9 6 L26 16 L9 26 Z" fill="{GREEN}"/>')
icon("JoueI", f'<path d="M23 6 L6 16 L23 26 Z" fill="{GREEN}"/>')
icon("Stop", f'<rect x="8" y="8" width="16" height="16" rx="2" fill="{RED}"/>')
icon("Remb", f'<rect x="5" y="7" width="3" height="18" fill="{DARK}"/><path d="M18 7 L8 16 L18 25 Z M28 7 L18 16 L28 25 Z" fill="{DARK}"/>')
icon("Debo", f'<rect x="24" y="7" width="3" height="18" fill="{DARK}"/><path d="M14 7 L24 16 L14 25 Z M4 7 L14 16 L4 25 Z" fill="{DARK}"/>')
icon("Avan", f'<rect x="7" y="7" width="3" height="18" fill="{DARK}"/><path d="M24 7 L11 16 L24 25 Z" fill="{DARK}"/>')
icon("Apre", f'<rect x="22" y="7" width="3" height="18" fill="{DARK}"/><path d="M8 7 L21 16 L8 25 Z" fill="{DARK}"/>')
icon("AlRet", f'<path d="M4 11 H24 M19 6 L25 11 L19 16 M28 21 H8 M13 16 L7 21 L13 26" stroke="{BLUE}" stroke-width="3" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
icon("Boucle", f'<path d="M25 16 A9 9 0 1 1 20 8" stroke="{BLUE}" stroke-width="3" fill="none" stroke-linecap="round"/><path d="M17 3 L24 8 L17 12 Z" fill="{BLUE}"/>')
icon("Camera", f'<rect x="3" y="10" width="19" height="14" rx="2" fill="{DARK}"/><path d="M22 14 L29 10 V24 L22 20 Z" fill="{DARK}"/><circle cx="9" cy="8" r="3" fill="{RED}"/>')

# Tabs: the mechanism, positions, trajectories; each with an "off" grey version.
def mech(c):
    return (f'<circle cx="8" cy="22" r="2.5" fill="{c}"/><path d="M8 22 L14 10 L28 22" stroke="{c}" '
            f'stroke-width="2.5" fill="none"/><rect x="24" y="19" width="7" height="6" fill="{c}"/>')
def posi(c):
    return (f'<path d="M4 26 L12 8 M10 26 L18 8 M16 26 L24 8" stroke="{c}" stroke-width="2.5" '
            f'stroke-linecap="round"/><path d="M2 27 H30" stroke="{c}" stroke-width="1.5"/>')
def traj(c):
    return (f'<path d="M4 24 C10 4 22 4 28 24" stroke="{c}" stroke-width="2.5" fill="none" '
            f'stroke-dasharray="3 2"/><circle cx="16" cy="9" r="3" fill="{c}"/>')
icon("ANIME", mech(BLUE)); icon("ANIMOFF", mech(GREY))
icon("POSI", posi(BLUE)); icon("POSIOFF", posi(GREY))
icon("TRAJON", traj(BLUE)); icon("TRAJOFF", traj(GREY))

# Picture buttons: always on top, help, quit; pressed and released.
def pin(fill, down):
    y = 3 if down else 0
    return (f'<path d="M11 {4+y} H21 L19 {13+y} L24 {18+y} H8 L13 {13+y} Z" fill="{fill}"/>'
            f'<path d="M16 {18+y} V{29}" stroke="{DARK}" stroke-width="2"/>')
icon("FIXON", pin(RED, True)); icon("FIXOFF", pin(GREY, False))
def roundbtn(symbol, colour, down):
    shade = "#d0d7de" if down else "#f4f6f8"
    off = 1 if down else 0
    return (f'<circle cx="{16+off}" cy="{16+off}" r="13" fill="{shade}" stroke="{DARK}" stroke-width="1.5"/>'
            + symbol.replace("COL", colour).replace("OFF", str(off)))
help_sym = '<text x="16" y="23" font-family="DejaVu Sans" font-weight="bold" font-size="18" text-anchor="middle" fill="COL" transform="translate(OFF OFF)">?</text>'
quit_sym = '<path d="M10 10 L22 22 M22 10 L10 22" stroke="COL" stroke-width="3.5" stroke-linecap="round" transform="translate(OFF OFF)"/>'
icon("HELPON", roundbtn(help_sym, BLUE, True)); icon("HELPOFF", roundbtn(help_sym, BLUE, False))
icon("QUITON", roundbtn(quit_sym, RED, True)); icon("QUITOFF", roundbtn(quit_sym, RED, False))

# Commands.
icon("ChoixCOtpil", f'<path d="M4 8 H28 M4 8 L8 5 M4 8 L8 11 M28 8 L24 5 M28 8 L24 11" stroke="{BLUE}" stroke-width="2" fill="none"/>'
     f'<rect x="5" y="15" width="22" height="13" fill="white" stroke="{DARK}"/><path d="M7 19 H25 M7 23 H20" stroke="{DARK}" stroke-width="1.5"/>')
icon("LanceCalculs", f'<rect x="6" y="3" width="20" height="26" rx="2" fill="{DARK}"/><rect x="9" y="6" width="14" height="6" fill="#cfe8cf"/>'
     + "".join(f'<rect x="{9+c*5}" y="{15+r*5}" width="3" height="3" fill="white"/>' for r in range(3) for c in range(3)))
disk = (f'<path d="M4 4 H24 L28 8 V28 H4 Z" fill="{BLUE}"/><rect x="9" y="4" width="12" height="8" fill="white"/>'
        f'<rect x="8" y="17" width="16" height="11" fill="white"/>')
icon("SauveSeq", disk)
icon("SauveSeqXL", disk + f'<path d="M10 20 H22 M10 24 H22 M14 17 V28 M18 17 V28" stroke="{GREEN}" stroke-width="1.5"/>')
icon("Refresh", f'<path d="M26 13 A10 10 0 1 0 25 21" stroke="{GREEN}" stroke-width="3" fill="none"/><path d="M21 12 L28 14 L28 6 Z" fill="{GREEN}"/>')
icon("Modifen", f'<rect x="3" y="5" width="22" height="18" fill="white" stroke="{DARK}" stroke-width="2"/><rect x="3" y="5" width="22" height="4" fill="{BLUE}"/>'
     f'<path d="M18 27 L28 27 L28 17 M21 20 L28 27" stroke="{RED}" stroke-width="2.5" fill="none"/>')
# The program and its drawings, for the desktop.
icon("animacalc", f'<rect x="1" y="1" width="30" height="30" rx="5" fill="#eef3f8" stroke="{BLUE}" stroke-width="1.5"/>'
                  f'<circle cx="8" cy="22" r="2.5" fill="{DARK}"/><path d="M8 22 L14 10 L27 22" stroke="{DARK}" '
                  f'stroke-width="2.5" fill="none"/><rect x="23" y="19" width="7" height="6" fill="{BLUE}"/>'
                  f'<path d="M4 27 C10 15 20 15 28 27" stroke="{RED}" stroke-width="1.5" fill="none" stroke-dasharray="2 2"/>')
icon("application-x-animacalc-dessin", f'<path d="M6 2 H20 L26 8 V30 H6 Z" fill="white" stroke="{DARK}" stroke-width="1.5"/>'
                  f'<path d="M20 2 V8 H26" fill="none" stroke="{DARK}" stroke-width="1.5"/>'
                  f'<circle cx="11" cy="22" r="2" fill="{DARK}"/><path d="M11 22 L15 13 L23 22" stroke="{BLUE}" '
                  f'stroke-width="2" fill="none"/>')
icon("Courbes", f'<path d="M4 4 V28 H28" stroke="{DARK}" stroke-width="2" fill="none"/>'
                f'<path d="M6 22 C11 6 16 6 19 15 S25 24 28 8" stroke="{BLUE}" stroke-width="2.5" fill="none"/>')
icon("VisuExcel", f'<rect x="4" y="5" width="24" height="22" fill="white" stroke="{GREEN}" stroke-width="2"/>'
     f'<path d="M4 12 H28 M4 19 H28 M12 5 V27 M20 5 V27" stroke="{GREEN}" stroke-width="1.5"/>')
icon("Calculette", f'<rect x="7" y="3" width="18" height="26" rx="2" fill="{GREY}" stroke="{DARK}"/><rect x="10" y="6" width="12" height="5" fill="white"/>'
     + "".join(f'<rect x="{10+c*4.5}" y="{14+r*4.5}" width="3" height="3" fill="{DARK}"/>' for r in range(3) for c in range(3)))
icon("PhotoVal", f'<rect x="4" y="10" width="24" height="16" rx="2" fill="{DARK}"/><rect x="11" y="6" width="10" height="5" fill="{DARK}"/>'
     f'<circle cx="16" cy="18" r="5" fill="white"/><circle cx="16" cy="18" r="2.5" fill="{BLUE}"/>')
icon("VueActive", f'<rect x="4" y="6" width="24" height="20" fill="white" stroke="{BLUE}" stroke-width="2.5"/><path d="M8 20 L14 12 L19 17 L24 10" stroke="{RED}" stroke-width="2" fill="none"/>')
icon("VueCachMontre", f'<path d="M3 16 C9 6 23 6 29 16 C23 26 9 26 3 16 Z" fill="white" stroke="{DARK}" stroke-width="2"/><circle cx="16" cy="16" r="4.5" fill="{BLUE}"/>')
icon("CachCalc", f'<path d="M3 16 C9 6 23 6 29 16 C23 26 9 26 3 16 Z" fill="white" stroke="{DARK}" stroke-width="2"/><path d="M5 27 L27 5" stroke="{RED}" stroke-width="2.5"/>')
icon("TousCalques", f'<path d="M16 4 L29 11 L16 18 L3 11 Z" fill="{BLUE}"/><path d="M3 16 L16 23 L29 16 M3 21 L16 28 L29 21" stroke="{BLUE}" stroke-width="2" fill="none"/>')
icon("EffCalcTraj", f'<path d="M9 9 H23 L21 29 H11 Z" fill="{GREY}" stroke="{DARK}"/><path d="M6 7 H26 M13 4 H19" stroke="{DARK}" stroke-width="2"/>')
icon("Figent", f'<rect x="8" y="14" width="16" height="14" rx="2" fill="{DARK}"/><path d="M11 14 V9 A5 5 0 0 1 21 9 V14" stroke="{DARK}" stroke-width="3" fill="none"/>')
icon("BoutGescalc", f'<path d="M16 4 L29 11 L16 18 L3 11 Z" fill="white" stroke="{DARK}"/><path d="M3 16 L16 23 L29 16" stroke="{DARK}" fill="none"/><circle cx="24" cy="24" r="5" fill="{GREEN}"/>')
icon("Trace", f'<path d="M5 27 L22 10 L26 14 L9 31 Z" fill="{BLUE}"/><path d="M4 6 C10 2 14 10 20 5" stroke="{RED}" stroke-width="2" fill="none"/>')

# Layer line styles and thicknesses (status bar panels).
dashes = ["", "6 3", "1.5 3", "6 3 1.5 3", "6 3 1.5 3 1.5 3", "10 4", "3 5"]
for i, d in enumerate(dashes):
    extra = f' stroke-dasharray="{d}"' if d else ""
    ICONS[f"STYLE{i+1}"] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="16" viewBox="0 0 48 16">'
                           f'<path d="M2 8 H46" stroke="{DARK}" stroke-width="2"{extra}/></svg>\n')
for i in range(8):
    w = [0.5, 1, 1.5, 2, 3, 4, 5, 6][i]
    ICONS[f"EPAIS{i+1}"] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="16" viewBox="0 0 48 16">'
                           f'<path d="M2 8 H46" stroke="{DARK}" stroke-width="{w}"/></svg>\n')

for name, text in ICONS.items():
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(text)
with open(os.path.join(HERE, "..", "icones.qrc"), "w") as f:
    f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/icones">\n')
    for name in sorted(ICONS):
        f.write(f'    <file alias="{name}.svg">icones/{name}.svg</file>\n')
    f.write("</qresource>\n</RCC>\n")
