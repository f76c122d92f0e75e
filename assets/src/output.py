"""Where the generators write: every name is relative to assets/, and folders are made as needed."""
import json
import os

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def asset_path(rel):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_json(rel, data):
    """Scene, timeline and particle files: one-space indents and a final newline, as committed."""
    with open(asset_path(rel), "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")
