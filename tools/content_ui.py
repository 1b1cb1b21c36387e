"""The user interface of the main scene: the canvas with its panels, for tools/make_content.py.

Sizes are in reference pixels of a 1080x1920 portrait screen; the canvas scales them to the window.
canvas() returns the canvas object tree (ids in it are referenced from the scene), and
ui_manager_fields() the fields of the UIManager that point into it.
"""

def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "sizeDelta": list(size), "anchoredPosition": list(pos),
                                                "pivot": list(pivot)}}


def ui_text(name, text, size, color, r, oid=None, align="MiddleCenter"):
    o = {"name": name, "components": [r, {"type": "Text", "fields": {"text": text, "fontSize": size, "color": color,
                                                                       "alignment": align, "raycastTarget": False}}]}
    if oid:
        o["id"] = oid
    return o


def ui_image(name, color, r, children=None, oid=None, raycast=False):
    o = {"name": name, "components": [r, {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}]}
    if children:
        o["children"] = children
    if oid:
        o["id"] = oid
    return o


def star(name, x, oid):
    return ui_image(name, "#FFD23F", rect((0.5, 0.5), (0.5, 0.5), (64, 64), (x, 0)), oid=oid)



def canvas():
    stars_bar = {
        "name": "StarsBar", "id": "starsBar",
        "components": [rect((0.15, 1), (0.85, 1), (0, 40), (0, -110), (0.5, 1)),
                       {"type": "StarsBar", "fields": {"bar": {"ref": "barFill"}, "text": {"ref": "barText"},
                                                        "marks": [{"ref": "mark0"}],
                                                        "stars": [{"ref": "star0"}, {"ref": "star1"}, {"ref": "star2"}]}}],
        "children": [
            ui_image("Back", "#00000055", rect((0, 0), (1, 1))),
            ui_image("Fill", "#FFD23F", rect((0, 0), (1, 1)), oid="barFill"),
            ui_image("Mark", "#FFFFFF", rect((0.5, 0), (0.5, 1), (6, 0)), oid="mark0",
                     children=[ui_text("Count", "", 28, "#FFFFFF", rect((0.5, 0), (0.5, 0), (80, 40), (0, -26)))]),
            ui_text("Label", "", 30, "#FFFFFF", rect((0, 0), (1, 1)), oid="barText"),
            star("Star1", -60, "star0"), star("Star2", 0, "star1"), star("Star3", 60, "star2"),
        ],
    }
    canvas = {
        "name": "Canvas", "id": "canvas",
        "components": [rect((0, 0), (1, 1)), {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920],
                                                                           "matchWidthOrHeight": 0}},
                       {"type": "GraphicRaycaster"}],
        "children": [
            {"name": "StartPanel", "id": "startPanel", "components": [rect((0, 0), (1, 1))],
             "children": [ui_text("Title", "VEXA", 150, "#FFFFFF", rect((0, 0.7), (1, 0.85))),
                          ui_text("Hint", "Tap to play", 64, "#FFFFFFDD", rect((0, 0.12), (1, 0.2)))]},
            {"name": "InGamePanel", "id": "inGamePanel", "active": False, "components": [rect((0, 0), (1, 1))],
             "children": [stars_bar]},
            {"name": "WinPanel", "id": "winPanel", "active": False, "components": [rect((0, 0), (1, 1))],
             "children": [ui_image("Shade", "#1D3557CC", rect((0, 0), (1, 1))),
                          ui_text("Caption", "Level complete!", 96, "#FFFFFF", rect((0, 0.6), (1, 0.72)))]},
        ],
    }
    return canvas


def ui_manager_fields():
    return {"startPanel": {"ref": "startPanel"}, "inGamePanel": {"ref": "inGamePanel"}, "winPanel": {"ref": "winPanel"}}
