#!/usr/bin/env python3
"""Writes a short placeholder sound for every sound file the game code names and assets/ lacks.

The game names its sounds as string literals ("sounds/shopping/item-put-in-bin.mp3", some with blanks and
parentheses) under app/ base/ scenes/ promo/ bridge/. Each missing one is written as a small PCM WAV under the
name the code uses, ".mp3" included: SDL_mixer recognises a file by its content, not by its name, and this
machine has no MP3 encoder. Each kind of cue has a tone of its own, and the file name shifts its pitch, so
that a session is audible and one cue can be told from another:

    music loops   (background music, "bg.*")   a soft eight-second pentatonic tune that loops without a click
    voice lines   ("speaking", "popup", ...)   a babble of syllables at a speaking pitch
    effects       (everything else)            a short rising blip

Run from anywhere:  python3 assets/src/sounds.py [--force] [--check]
  --force  rewrites every named file, not only the missing ones
  --check  writes nothing; lists the missing files and exits 1 if there are any
Output is deterministic (same names, same bytes).
"""

import math
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
CODE_DIRS = ["app", "base", "scenes", "promo", "bridge"]
# The app's search paths (app/AppDelegate.cpp), after the assets root itself.
SEARCH_PATHS = ["", "Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"]
SOUND_EXTENSIONS = (".mp3", ".wav", ".ogg")

# Names the code builds at run time: "prefix" + std::to_string(VAR) + ".ext", with the values VAR takes.
BUILT_NAMES = {
    "talkNumber": range(4),  # rand() % 4 in the dress-up talk loop
}

RATE = 8000  # samples a second: the tones stay below 2 kHz
# Peaks: music 0.34, voice 0.5, effect 0.5 of full scale, so that music under a voice line does not clip.
VOICE_WORDS = ("speaking", "popup", "voice", "expressions", "welcome")
MUSIC_SECONDS = 8.0
EFFECT_SECONDS = 0.35
MAX_BYTES = {"music": 200_000, "voice": 20_000, "effect": 20_000}

# ---- finding the names

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
BUILT = re.compile(r'"([^"]*)"\s*\+\s*std::to_string\((\w+)\)\s*\+\s*"(\.\w+)"')


def code_without_comments(text):
    """The text with comments blanked out; string literals kept as they are."""
    return TOKEN.sub(lambda m: " " if m.group(0).startswith("/") else m.group(0), text)


def names_in(text):
    """Sound file names in one source text, and the built ones whose variable is unknown."""
    code = code_without_comments(text)
    names, unknown = set(), []
    for prefix, var, ext in BUILT.findall(code):
        if ext.lower() not in SOUND_EXTENSIONS:
            continue
        if var not in BUILT_NAMES:
            unknown.append(prefix + "<" + var + ">" + ext)
            continue
        names.update(prefix + str(v) + ext for v in BUILT_NAMES[var])
    for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', code):
        base = os.path.basename(literal)
        stem, ext = os.path.splitext(base)
        if ext.lower() in SOUND_EXTENSIONS and stem:  # a bare ".mp3" is the tail of a built name
            names.add(literal)
    return names, unknown


def source_files():
    for top in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(folder, f)


def named_sounds():
    names, unknown = set(), []
    for path in source_files():
        with open(path, encoding="utf-8") as f:
            found, missing_values = names_in(f.read())
        names |= found
        unknown += [os.path.relpath(path, ROOT) + ": " + u for u in missing_values]
    return sorted(names), unknown


def found_at(name):
    for sp in SEARCH_PATHS:
        path = os.path.join(ASSETS, sp, name)
        if os.path.isfile(path):
            return path
    return None


def target_of(name):
    """Where a missing sound goes: under "sounds/" unless the name already starts there."""
    return os.path.join(ASSETS, name if name.startswith("sounds/") else os.path.join("sounds", name))


# ---- the tones

def kind_of(name):
    base = os.path.basename(name).lower()
    if base.startswith("bg"):
        return "music"
    if any(w in name.lower() for w in VOICE_WORDS):
        return "voice"
    return "effect"


def envelope(i, n, attack, release):
    """0..1: a linear attack and release of so many samples over a note of n samples."""
    return min(1.0, i / max(attack, 1), (n - i) / max(release, 1))


def effect(seed):
    f0 = 520 + seed % 700  # Hz
    n = int(EFFECT_SECONDS * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * f0 * (1 + 0.6 * t) / RATE
        out.append(0.5 * math.sin(phase) * math.exp(-4 * t) * envelope(i, n, 40, 200))
    return out


def voice(seed):
    pitch = 170 + seed % 150  # Hz, a speaking voice
    syllables = 3 + seed % 2
    out, phase = [], 0.0
    for s in range(syllables):
        n = int((0.13 + 0.03 * ((seed >> s) % 3)) * RATE)
        glide = 1.15 if (seed >> (s + 3)) % 2 else 0.9
        for i in range(n):
            f = pitch * (1 + (glide - 1) * i / n)
            phase += 2 * math.pi * f / RATE
            tone = sum(math.sin(h * phase) / h for h in range(1, 6))  # rich in harmonics, like a vowel
            out.append(0.22 * tone * envelope(i, n, 200, 300))
        out += [0.0] * int(0.05 * RATE)
    return out


PENTATONIC = [0, 2, 4, 7, 9, 12, 14, 16]  # semitones above the tune's key


def music(seed):
    key = 220 * 2 ** ((seed % 5) / 12)  # Hz
    beats = 16
    n = int(MUSIC_SECONDS / beats * RATE)
    out = []
    for b in range(beats):
        melody = key * 2 ** (PENTATONIC[(seed >> (b % 24) ^ b * 3) % len(PENTATONIC)] / 12)
        bass = key / 2 * 2 ** ([0, 7, 5, 7][b // 4] / 12)
        for i in range(n):
            t = i / RATE
            tri = 2 / math.pi * math.asin(math.sin(2 * math.pi * melody * t))  # soft triangle
            low = math.sin(2 * math.pi * bass * t)
            out.append((0.2 * tri + 0.14 * low) * envelope(i, n, 80, 400))
    return out


TONES = {"music": music, "voice": voice, "effect": effect}


def wav_bytes(samples):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm


def write_sound(name, path):
    kind = kind_of(name)
    data = wav_bytes(TONES[kind](zlib.crc32(name.encode("utf-8"))))
    assert len(data) < MAX_BYTES[kind], (name, len(data))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return kind, len(data)


def main(argv):
    force, check = "--force" in argv, "--check" in argv
    names, unknown = named_sounds()
    for u in unknown:
        print("sounds.py: a name is built from a value this script does not know (add it to BUILT_NAMES): " + u,
              file=sys.stderr)
    missing = [n for n in names if not found_at(n)]
    if check:
        for n in missing:
            print("missing: " + n)
        return 1 if missing or unknown else 0
    written = set()  # two names may find one file ("bg.mp3" and "sounds/bg.mp3"): the first one writes it
    for name in names:
        path = found_at(name)
        if (path and not force) or path in written:
            continue
        path = path or target_of(name)
        kind, size = write_sound(name, path)
        print("%-7s %6d bytes  %s" % (kind, size, os.path.relpath(path, ROOT)))
        written.add(path)
    print("sounds.py: %d sounds named in the code, %d written" % (len(names), len(written)))
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
