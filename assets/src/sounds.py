#!/usr/bin/env python3
"""Writes every sound file the game code names: spoken voice lines, synthesized effects and the music loop.

The game names its sounds as string literals ("sounds/shopping/item-put-in-bin.mp3", some with blanks and
parentheses) under app/ base/ scenes/ promo/ bridge/. Each is written under the name the code uses, in the
format its name says (".mp3" as MP3, ".wav" as WAV), mono, 44.1 kHz:

    voice lines   (VOICE_LINES below)          spoken by espeak-ng in a bright child's voice
    effects       (EFFECTS below)              synthesized by sox: a pop, a splash, a till's ring, ...
    music         ("bg.*")                     a short pentatonic tune that loops without a click

Levels: voices peak at -1 dBFS, effects at -6 dBFS (a short pop is loud for its peak), and the music's
loudness (RMS) sits MUSIC_UNDER_VOICE dB under the voices' average, so that it carries them instead of
masking them.

Needs espeak-ng, sox and lame (assets/src/README). Run from anywhere:
    python3 assets/src/sounds.py [--check]
  --check  writes nothing; lists the named sounds without a file or a table entry and exits 1 if any
Output is deterministic (same tables and tools, same bytes).
"""

import os
import re
import subprocess
import sys
import tempfile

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

RATE = 44100
MP3_KBPS = {"voice": 48, "effect": 48, "music": 64}
MUSIC_UNDER_VOICE = 10  # dB
# A girl's and a boy's voice: espeak-ng voice variant, pitch (0-99) and words a minute.
VOICES = {"girl": ("en-us+f4", 78, 150), "boy": ("en-us+m3", 88, 150)}

# ---- the one table of voice lines: file name -> (speaker, sentence)
VOICE_LINES = {
    "welcome.mp3": ("girl", "Welcome to Market Day!"),
    "dress-up/speaking/start.mp3": ("girl", "Let's get dressed up!"),
    "dress-up/speaking/0.mp3": ("girl", "Which one do you like?"),
    "dress-up/speaking/1.mp3": ("girl", "Pick something pretty!"),
    "dress-up/speaking/2.mp3": ("girl", "Try another one!"),
    "dress-up/speaking/3.mp3": ("girl", "You look great!"),
    "sounds/dressUp/speaking/Girl-Expressions/1.mp3": ("girl", "I love this dress!"),
    "sounds/dressUp/speaking/Girl-Expressions/2.mp3": ("girl", "So pretty!"),
    "sounds/dressUp/speaking/Boy-Expressions/1.mp3": ("boy", "Cool shirt!"),
    "sounds/dressUp/speaking/Boy-Expressions/2.mp3": ("boy", "I like it!"),
    "sounds/dressUp/speaking/Boy-Expressions/3.mp3": ("boy", "Looking good!"),
    "sounds/dressUp2/speaking/1.mp3": ("girl", "What a lovely dress!"),
    "sounds/dressUp2/speaking/2.mp3": ("girl", "Nice hat!"),
    "sounds/dressUp3/speaking/1.mp3": ("boy", "Great shirt!"),
    "sounds/dressUp3/speaking/2.mp3": ("boy", "Nice cap!"),
    "sounds/expressions/1.mp3": ("girl", "Wow!"),
    "sounds/expressions/2.mp3": ("girl", "Hee hee!"),
    "sounds/expressions/3.mp3": ("girl", "Oh, nice!"),
    "sounds/expressions/4.mp3": ("girl", "Yummy!"),
    "sounds/expressions/5.mp3": ("girl", "Ooh, pretty!"),
    "sounds/expressions/6.mp3": ("girl", "Yay!"),
    "sounds/expressions/7.mp3": ("girl", "I'm ready!"),
    "sounds/expressions/8.mp3": ("girl", "Hmm, what next?"),
    "sounds/exp/1.mp3": ("girl", "Yay!"),
    "sounds/exp/2.mp3": ("girl", "Great!"),
    "sounds/exp/3.mp3": ("girl", "Super!"),
    "sounds/exp/4.mp3": ("girl", "Well done!"),
    "sounds/exp/5.mp3": ("girl", "Good job!"),
    "sounds/exp/6.mp3": ("girl", "Wow!"),
    "sounds/popups/market-cleaning/boy-popup.mp3": ("boy", "Let's clean up the market!"),
    "sounds/popups/market-cleaning/girl-popup.mp3": ("girl", "Let's clean up the market!"),
    "sounds/popups/Cake-Making/boy-popup.mp3": ("boy", "Let's bake a cake!"),
    "sounds/popups/Cake-Making/girl-popup.mp3": ("girl", "Let's bake a cake!"),
    "sounds/popups/Serving-Cake/boy-popup.mp3": ("boy", "Let's serve the cakes!"),
    "sounds/popups/Serving-Cake/girl-popup.mp3": ("girl", "Let's serve the cakes!"),
    "sounds/popups/Cashing/boy-popup.mp3": ("boy", "Let's work at the till!"),
    "sounds/popups/Cashing/girl-popup.mp3": ("girl", "Let's work at the till!"),
    "sounds/popups/Dress-Up/boy-voice.mp3": ("boy", "Let's get dressed!"),
    "sounds/popups/Dress-Up/girl-voice.mp3": ("girl", "Let's get dressed!"),
    "sounds/collection/speaking/start.mp3": ("girl", "Here we go!"),
    "sounds/spa-scene/speaking/mask.mp3": ("girl", "Great job!"),
    "sounds/shopping/speaking/when-see-smelly-items.mp3": ("girl", "Yuck! Throw the smelly things in the bin."),
    "sounds/shopping/speaking/water-clean.mp3": ("girl", "Wipe up the water!"),
    "sounds/shopping/speaking/market-cleaning-done.mp3": ("girl", "The market is clean!"),
    "sounds/shopping/speaking/customers-serving-start.mp3": ("girl", "Here come the customers!"),
    "sounds/shopping/speaking/2nd-customer-serving.mp3": ("boy", "Can I have my shopping, please?"),
    "sounds/CakeMaking/speaking/when-egg-add.mp3": ("girl", "First, crack the egg!"),
    "sounds/CakeMaking/speaking/milk-box.mp3": ("girl", "Now pour the milk!"),
    "sounds/CakeMaking/speaking/choclates.mp3": ("girl", "Add the chocolate!"),
    "sounds/CakeMaking/speaking/when-cake-making-done.mp3": ("girl", "The cake is ready!"),
    "sounds/CakeMaking/speaking/when-decoration-buttons-come.mp3": ("girl", "Let's decorate the cake!"),
    "sounds/pzzle/speaking/1.mp3": ("girl", "Thank you!"),
    "sounds/pzzle/speaking/2.mp3": ("girl", "Yummy, thank you!"),
    "sounds/pzzle/speaking/3.mp3": ("boy", "Thank you so much!"),
    "sounds/pzzle/speaking/chocolate-cake-girl-come.mp3": ("girl", "I would like a chocolate cake, please!"),
    "sounds/pzzle/speaking/strawbery-cake-making.mp3": ("girl", "A strawberry cake, please!"),
    "sounds/pzzle/speaking/when-3rd-boy-character-come.mp3": ("boy", "Can I have a cake too?"),
    "sounds/puzzle/speaking/when-girl-pick-box.mp3": ("girl", "Thank you!"),
    "sounds/puzzle/speaking/when-uncle-pick-cake-box.mp3": ("boy", "Thank you very much!"),
    "sounds/payment/speaking/cashing-machine-cleaning-done.mp3": ("girl", "The till is clean!"),
    "sounds/payment/speaking/ri8-key-finding.mp3": ("girl", "Find the right key!"),
    "sounds/payment/speaking/buttons-positioning.mp3": ("girl", "Put the buttons in their places!"),
    "sounds/payment/speaking/cash-payment-screen-come.mp3": ("girl", "Now take the money!"),
    "sounds/payment/speaking/when-character-pick-bag.mp3": ("girl", "Thank you! Bye bye!"),
    "sounds/payment/speaking/when-boy-pick-bag.mp3": ("boy", "Thank you! Bye bye!"),
}

# ---- effects: file name -> (seconds, sox synth arguments, more sox effects). Each synth generator is one
# channel; the channels start at the "delay" times and are mixed into one.
POP = (0.12, "sine 900-250", "fade q 0.005 0.12 0.08")
CHIME = (1.2, "pluck %12 pluck %16 pluck %19 pluck %24", "delay 0 0.09 0.18 0.27")
EFFECTS = {
    "sounds/selection.mp3": POP,
    "sounds/selection1.mp3": (0.16, "sine 400-1100", "fade q 0.005 0.16 0.1"),
    "sounds/completion.mp3": CHIME,
    "sounds/camera.mp3": (0.3, "whitenoise whitenoise", "delay 0 0.12 trim 0 0.3 highpass 1500 fade q 0 0.3 0.26"),
    "sounds/1.mp3": (0.8, "pluck %24 pluck %31", "delay 0 0.08"),
    "sounds/2.mp3": (0.8, "pluck %19 pluck %26", "delay 0 0.08"),
    "sounds/3.mp3": (0.8, "pluck %28 pluck %33", "delay 0 0.08"),
    "sounds/shopping/item-put-in-bin.mp3": (0.4, "brownnoise sine 140-50", "lowpass 900 fade q 0.002 0.4 0.35"),
    "sounds/shopping/customers-pick-item.mp3": (0.15, "sine 300-800", "fade q 0.005 0.15 0.1"),
    "sounds/shopping/fruit-on-ri8-place.mp3": (0.6, "sine 180-90 pluck %19", "delay 0 0.05 fade q 0.002 0.6 0.4"),
    "sounds/shopping/spider-cleaning.mp3": (1.0, "pinknoise", "band 1800 900 tremolo 4 90 fade h 0.05 1.0 0.05"),
    "sounds/shopping/water-clean.mp3": (1.0, "brownnoise sine 600-1400 sine 800-1800", "delay 0 0.2 0.6 tremolo 6 70 "
                                        "band 900 700 fade h 0.05 1.0 0.05"),
    "sounds/CakeMaking/fire.mp3": (1.5, "brownnoise whitenoise", "lowpass 1200 tremolo 11 40 fade h 0.05 1.5 0.05"),
    "sounds/CakeMaking/grander.mp3": (5.0, "sawtooth 110 sawtooth 113", "lowpass 1400 tremolo 20 40 "
                                      "fade h 0.2 5.0 0.3"),
    "sounds/CakeMaking/milk.mp3": (1.2, "pinknoise", "band 600 300 tremolo 7 60 fade h 0.05 1.2 0.05"),
    "sounds/CakeMaking/pouring-sounds (1).wav": (1.0, "brownnoise", "band 500 300 tremolo 5 70 fade h 0.05 1.0 0.05"),
    "sounds/CakeMaking/pouring-sounds (2).wav": (1.0, "whitenoise", "highpass 3500 tremolo 13 80 fade h 0.05 1.0 0.05"),
    "sounds/painting/rubbing-colours.mp3": (1.0, "brownnoise", "band 450 250 tremolo 3 80 fade h 0.05 1.0 0.05"),
    "sounds/payment/drag.mp3": (0.3, "whitenoise", "band 2500 1500 fade q 0.08 0.3 0.2"),
    "sounds/payment/item-placed-ri8ly.mp3": (0.5, "sine 200-100 pluck %26", "delay 0 0.03 fade q 0.002 0.5 0.4"),
    "sounds/payment/key-find-out.mp3": (0.7, "sine 3000 sine 3600 sine 3200", "delay 0 0.1 0.2 fade q 0.002 0.7 0.5"),
    "sounds/payment/reception-cleaning.mp3": (1.0, "sine 1900-2400 pinknoise", "tremolo 5 90 band 2000 1200 "
                                              "fade h 0.05 1.0 0.05"),
    "sounds/payment/slip-coming.mp3": (1.3, "pluck %27 pluck %31 square 55", "delay 0.3 0.4 0 trim 0 1.3 "
                                       "fade q 0.005 1.3 0.6"),
    "sounds/payment/while-checking.mp3": (0.5, "sine 1800 sine 1800", "delay 0 0.25 trim 0 0.5 "
                                          "tremolo 4 100 fade q 0.002 0.5 0.05"),
    "sounds/pzzle/character-pick-box.mp3": (0.4, "pinknoise", "band 1200 800 fade q 0.15 0.4 0.25"),
    "sounds/pzzle/item-go-in-box.mp3": (0.35, "brownnoise sine 160-70", "lowpass 700 fade q 0.002 0.35 0.3"),
    "sounds/pzzle/cake-set-down.mp3": (0.25, "brownnoise sine 220-110", "lowpass 600 fade q 0.002 0.25 0.22"),
    "sounds/pzzle/place-rightly.mp3": (0.8, "pluck %19 pluck %24", "delay 0 0.1"),
    "sounds/pzzle/when-apply-chocltae-or-top-ingrediet-ri8ly.mp3": (0.9, "pluck %24 pluck %28 pluck %31 pluck %36",
                                                                     "delay 0 0.06 0.12 0.18"),
}

# The music: a pentatonic tune over a bass line, one bar a line, 8 eighths a bar at 120 beats a minute.
# Numbers are semitones above A3 (220 Hz); None is a rest.
TUNE = [
    [12, 16, 19, 16, 21, 19, 16, None],
    [14, 16, 14, 12, 9, None, 12, None],
    [12, 16, 19, 21, 24, 21, 19, 16],
    [14, 12, 9, 12, 14, None, 12, None],
]
BASS = [0, 5, 7, 0]  # one note a bar, above A2 (110 Hz)
EIGHTH = 0.25  # seconds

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


def target_of(name):
    """Where a sound goes: under "sounds/" unless the name already starts there ("bg.mp3" and "sounds/bg.mp3"
    are one file, found through the "sounds" search path)."""
    return os.path.join(ASSETS, name if name.startswith("sounds/") else os.path.join("sounds", name))


def recipe_of(name):
    """("voice" | "effect" | "music", its table entry) for a named sound, or None when no table has it."""
    if os.path.basename(name).startswith("bg."):
        return "music", None
    for table, kind in ((VOICE_LINES, "voice"), (EFFECTS, "effect")):
        for key, entry in table.items():
            if target_of(key) == target_of(name):
                return kind, entry
    return None


# ---- making the sounds (each writes a mono 16-bit WAV at RATE)

def run(args):
    if args[0] == "sox" and args[1] != "-R":
        args = ["sox", "-R"] + args[1:]  # repeatable: the same dither every run
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("sounds.py: %s failed: %s" % (" ".join(args), done.stderr.strip()))


GENERATORS = {"sine", "square", "triangle", "sawtooth", "whitenoise", "pinknoise", "brownnoise", "pluck"}


def sox_synth(out, seconds, generators, effects, extra=()):
    channels = sum(word in GENERATORS for word in generators.split())
    run(["sox", "-R", "-r", str(RATE), "-c", str(channels), "-n", "-b", "16", "-c", "1", out, "synth", str(seconds)]
        + generators.split() + effects.split() + ["remix", "-"] * (channels > 1) + list(extra))


def make_voice(entry, out, work):
    speaker, sentence = entry
    voice, pitch, speed = VOICES[speaker]
    raw = os.path.join(work, "speech.wav")
    run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-w", raw, sentence])
    # Faded out at its end, trimmed of its leading silence, resampled, peaking at -1 dBFS.
    run(["sox", raw, "-r", str(RATE), "-b", "16", "-c", "1", out, "fade", "q", "0", "0", "0.03", "silence", "1",
         "0.01", "0.5%", "pad", "0", "0.05", "gain", "-n", "-1"])


def make_effect(entry, out, work):
    seconds, generators, effects = entry
    sox_synth(out, seconds, generators, effects, ["gain", "-n", "-6"])


def make_music(_, out, work):
    """Every note decays to silence inside its bar, so the loop point is silent on both sides: no click."""
    bars = []
    for b, bar in enumerate(TUNE):
        notes = " ".join("pluck %%%d" % (n - 12) for n in bar if n is not None)  # sox counts from A4
        starts = " ".join("%.3f" % (i * EIGHTH) for i, n in enumerate(bar) if n is not None)
        melody = os.path.join(work, "melody%d.wav" % b)
        sox_synth(melody, EIGHTH * 2, notes, "delay " + starts + " trim 0 %.3f" % (EIGHTH * len(bar)))
        bass = os.path.join(work, "bass%d.wav" % b)
        sox_synth(bass, EIGHTH * len(bar), "triangle %%%d" % (BASS[b] - 24), "fade q 0.02 -0 0.4 gain -6")
        mixed = os.path.join(work, "bar%d.wav" % b)
        run(["sox", "-m", melody, bass, mixed])
        bars.append(mixed)
    whole = os.path.join(work, "tune.wav")
    run(["sox"] + bars + [whole, "fade", "q", "0.01", "-0", "0.05"])
    target = mean_voice_rms(work) - MUSIC_UNDER_VOICE
    run(["sox", whole, out, "gain", "%.2f" % (target - rms_db(whole))])


def rms_db(path):
    stats = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    return float(re.search(r"RMS lev dB\s+(-?[\d.]+)", stats).group(1))


_voice_rms = []


def mean_voice_rms(work):
    """The voices' average loudness (dB RMS), measured on a few of the lines as they are made."""
    if not _voice_rms:
        for i, entry in enumerate(list(VOICE_LINES.values())[::8]):
            out = os.path.join(work, "probe%d.wav" % i)
            make_voice(entry, out, work)
            _voice_rms.append(rms_db(out))
    return sum(_voice_rms) / len(_voice_rms)


MAKERS = {"voice": make_voice, "effect": make_effect, "music": make_music}


def write_sound(name, kind, entry, work):
    path = target_of(name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wav = os.path.join(work, "out.wav")
    MAKERS[kind](entry, wav, work)
    if path.endswith(".mp3"):
        run(["lame", "--quiet", "-m", "m", "--resample", "44.1", "-b", str(MP3_KBPS[kind]), wav, path])
    else:
        os.replace(wav, path)
    return path


def main(argv):
    names, unknown = named_sounds()
    for u in unknown:
        print("sounds.py: a name is built from a value this script does not know (add it to BUILT_NAMES): " + u,
              file=sys.stderr)
    untabled = [n for n in names if recipe_of(n) is None]
    for n in untabled:
        print("sounds.py: no voice line or effect for " + n + " (add it to VOICE_LINES or EFFECTS)", file=sys.stderr)
    if "--check" in argv or untabled or unknown:
        missing = [n for n in names if not os.path.isfile(target_of(n))]
        for n in missing:
            print("missing: " + n)
        return 1 if missing or unknown or untabled else 0
    written = set()
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            if target_of(name) in written:
                continue
            kind, entry = recipe_of(name)
            path = write_sound(name, kind, entry, work)
            print("%-7s %6d bytes  %s" % (kind, os.path.getsize(path), os.path.relpath(path, ROOT)))
            written.add(path)
    print("sounds.py: %d sounds named in the code, %d files written" % (len(names), len(written)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
