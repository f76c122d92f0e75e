"""Builders for our scene files (".csb", docs/scene-files.md): nodes, sprites, tracks and timelines.

Key order matters to no reader, but it is what the committed files have, so the builders keep it: a node's
name, kind, position, size, look, image and children come first, any other fields after them.
"""
from output import write_json
from pictures import dress


def node(name, kind="node", pos=(0, 0), size=None, look=None, image=None, children=(), **extra):
    """A node; pos None leaves the position out, positions are kept to two decimals."""
    n = {"name": name, "kind": kind}
    if pos is not None:
        n["pos"] = [round(pos[0], 2), round(pos[1], 2)]
    if size:
        n["size"] = list(size)
    if look:
        n["look"] = look
    if image:
        n["image"] = image
    if children:
        n["children"] = list(children)
    n.update(extra)
    return n


def look(color, label="", shape="rect"):
    return {"color": color, "label": label, "shape": shape}


def sprite(name, pos, size, color, label="", shape="rect", **extra):
    """A sprite of a coloured shape with its label; pictures.py gives it the picture its label names."""
    return node(name, "sprite", pos, size, look(color, label, shape), **extra)


def area(name, centre, size):
    """An invisible touch or drop area: a plain node whose box is centred on `centre`."""
    return node(name, "node", centre, size, anchor=[0.5, 0.5])


def track(name, prop, keys):
    """One property's keys, each [frame, value...]; name "" is the node the timeline runs on."""
    return {"node": name, "prop": prop, "keys": [list(k) for k in keys]}


def timeline(root, animations=(), tracks=(), fps=60):
    """A scene or timeline file; root is a node, or a bare name for a timeline that only animates."""
    if isinstance(root, str):
        root = {"name": root}
    dress(root)
    return {"fps": fps, "root": root, "animations": [{"name": n, "start": a, "end": b} for n, a, b in animations],
            "tracks": list(tracks)}


def intro_popup(popup_name, title, z=9):
    """The intro popup of an activity: the chosen character's portrait below the title band of the panel."""
    chars = [node(n, "sprite", (480, 300), image="popUp/char_%s.png" % n, z=z + 1) for n in ("b1", "b2", "g1", "g2")]
    popup = node(popup_name, "node", (480, 320), z=z, children=[
        node("popBg", "sprite", (0, 0), image="popUp/popBg.png", scale=0, children=[
            node("text", "sprite", (280, 330), image=title)])])
    return chars + [popup]


def scene_file(rel, root, animations=(), tracks=(), fps=60):
    """Writes timeline(...) as assets/<rel>."""
    write_json(rel, timeline(root, animations, tracks, fps))
