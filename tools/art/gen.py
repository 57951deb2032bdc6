#!/usr/bin/env python3
"""Writes assets/sprites/*.svg and assets/sprites.txt.

Run from anywhere:  python3 tools/art/gen.py
The SVGs are committed; the game build only needs them, not this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hud  # noqa: E402
import tiles  # noqa: E402
import units  # noqa: E402
import screens  # noqa: E402
import levels  # noqa: E402
import overlay  # noqa: E402
import effects  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'sprites')

UNIT_KINDS = ['green', 'orange', 'yellow', 'purple', 'purple2', 'cho1', 'cho2', 'cho3', 'cho4']

# name, frames, width, height, xorigin, yorigin, builder
SPRITES = []


def sprite(name, frames, w, h, ox, oy, build, section=None):
    SPRITES.append((section, name, frames, w, h, ox, oy, build))


sprite('spr_bgplay', 1, 720, 1280, 0, 0, screens.bgplay, 'Board and units')
for k in UNIT_KINDS:
    sprite('spr_' + k, 1, 100, 100, 50, 50, lambda k=k: units.unit_sprite(k))
for k in UNIT_KINDS:
    sprite('spr_vanish_' + k, 6, 100, 100, 50, 50, lambda k=k: units.vanish_sprite(k))
sprite('spr_cho5', 6, 100, 100, 50, 50, lambda: units.vanish_sprite('cho5'))
sprite('spr_tile', 4, 100, 100, 50, 50, lambda: tiles.tile_sprite(False))
sprite('spr_tile2', 4, 100, 100, 50, 50, lambda: tiles.tile_sprite(True))
sprite('spr_select', 4, 110, 110, 55, 55, tiles.select_sprite)
sprite('spr_select2', 1, 110, 110, 55, 55, tiles.select2_sprite)
sprite('spr_help', 4, 110, 110, 55, 55, tiles.help_sprite)

sprite('spr_uibar', 1, hud.PANEL_W, hud.PANEL_H, 0, 110, hud.uibar_sprite, 'HUD')
sprite('spr_scorebar', 1, 440, 22, 0, 11, hud.scorebar_sprite)
sprite('spr_levelfont', 1, 150, 44, 75, 22, hud.levelfont_sprite)
for name in ('spr_levelnumber', 'spr_scorenight', 'spr_scoreday', 'spr_scorebig'):
    w, h = hud.DIGITS[name][:2]
    sprite(name, 10, w, h, w // 2, h // 2, lambda n=name: hud.digit_sprite(n))
sprite('spr_pause', 1, 96, 96, 48, 48, screens.pause_sprite)

sprite('thunderbolt_sprite', 10, 470, 80, 10, 40, effects.bolt_sprite, 'Effects')
sprite('thunderbolt_sprite_003', 4, 160, 160, 80, 80, effects.flash_sprite)
sprite('thunderbolt_sprite_002', 4, 160, 160, 80, 80, effects.core_sprite)
sprite('spr_particle_star', 1, 32, 32, 16, 16, effects.particle_star_sprite)

sprite('spr_bgstart', 1, 720, 1280, 0, 0, screens.bgstart, 'Screens and overlay')
sprite('spr_playbutton', 2, screens.PLAY_W, screens.PLAY_H, screens.PLAY_W // 2, screens.PLAY_H // 2,
       screens.playbutton_sprite)
for i, name in enumerate(('spr_level', 'spr_level2', 'spr_level3', 'spr_level4')):
    sprite(name, 1, 720, 1280, 0, 0, lambda i=i: levels.level_page(i))
sprite('spr_levelbutton', 4, levels.BUTTON_W, levels.BUTTON_H, levels.BUTTON_OX, levels.BUTTON_OY,
       levels.levelbutton_sprite)
sprite('spr_starlevel', 3, 120, 44, 60, 22, levels.starlevel_sprite)
sprite('spr_next', 1, 96, 96, 48, 48, lambda: screens.arrow_sprite(True))
sprite('spr_turn', 1, 96, 96, 48, 48, lambda: screens.arrow_sprite(False))
sprite('background1', 1, 720, 1280, 0, 0, overlay.overlay_sprite)
sprite('spr_buttomplay', 1, 200, 200, 100, 100, screens.resume_sprite)
sprite('spr_exit2', 1, 200, 110, 100, 55, screens.quit_sprite)
sprite('spr_restart', 2, 200, 200, 100, 100, screens.restart_sprite)
sprite('spr_exit1', 2, 96, 96, 48, 48, screens.levels_sprite)
sprite('spr_scoreboard', 1, overlay.BOARD_W, overlay.BOARD_H, overlay.BOARD_OX, overlay.BOARD_OY,
       overlay.scoreboard_sprite)
for i in range(3):
    sprite('spr_star%d' % (i + 1), 1, overlay.STAR_BOX, overlay.STAR_BOX, overlay.STAR_BOX // 2, overlay.STAR_BOX // 2,
           lambda i=i: overlay.result_star_sprite(i))


def main():
    only = set(sys.argv[1:])
    os.makedirs(OUT, exist_ok=True)
    lines = ['# Sprite manifest: name frames width height xorigin yorigin',
             '# width/height are one frame; frames are laid left to right in assets/sprites/<name>.svg']
    for section, name, frames, w, h, ox, oy, build in SPRITES:
        if section:
            lines.append('# ' + section)
        lines.append('%s %d %d %d %d %d' % (name, frames, w, h, ox, oy))
        if only and name not in only:
            continue
        svg = build()
        assert (svg.w, svg.h) == (frames * w, h), name
        with open(os.path.join(OUT, name + '.svg'), 'w') as fh:
            fh.write(svg.text())
    with open(os.path.join(ROOT, 'assets', 'sprites.txt'), 'w') as fh:
        fh.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
