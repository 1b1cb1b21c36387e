"""The user interface of the main scene: the canvas with its panels, for tools/make_content.py.

Sizes are in reference pixels of a 1080x1920 portrait screen; the canvas matches the width, so a
taller screen gets more room between the top and the bottom rows (everything is anchored to an
edge or the centre). canvas() returns the canvas object tree (ids in it are referenced from the
scene), and ui_manager_fields() the fields of the UIManager that point into it. Buttons call the
handlers of the component with id "uiManager" (given in make_content.py) unless they name another.

Pictures are white shapes from tools/make_sprites.py, tinted by each image's colour.
"""

import math

UI_MANAGER = "uiManager"

# Palette.
WHITE = "#FFFFFF"
INK = "#1B2440"          # cards and dark panels
INK_SOFT = "#2C3A5E"     # rows and slots on cards
SHADE = "#0B1226"        # behind a card, over the blurred game (see-through by its picture)
GOLD = "#FFC83D"
GREEN = "#35C76F"
ORANGE = "#FF8A3D"
BLUE = "#3AA7F0"
PURPLE = "#8C6CF2"
RED = "#EF5350"
GREY = "#8A96B5"
TEXT_SHADOW = "#00000066"


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "sizeDelta": list(size), "anchoredPosition": list(pos),
                                                "pivot": list(pivot)}}


def at(anchor, size, pos=(0, 0), pivot=(0.5, 0.5)):
    """A fixed-size element pinned to one anchor point."""
    return rect(anchor, anchor, size, pos, pivot)


FULL = ((0, 0), (1, 1))


def full():
    return rect(*FULL)


def node(name, r, components=(), children=(), oid=None, active=True, rotation=None, scale=None):
    o = {"name": name, "components": [r] + list(components)}
    if children:
        o["children"] = list(children)
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    return o


def image_component(color, sprite=None, raycast=False, preserve=False):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = "UI/" + sprite
    if preserve:
        fields["preserveAspect"] = True
    return {"type": "Image", "fields": fields}


def ui_image(name, color, r, children=None, oid=None, raycast=False, sprite=None, active=True, rotation=None,
             scale=None, extra=()):
    return node(name, r, [image_component(color, sprite, raycast)] + list(extra), children or (), oid, active,
                rotation, scale)


def ui_text(name, text, size, color, r, oid=None, align="MiddleCenter", shadow=True, active=True):
    fields = {"text": text, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
              "horizontalOverflow": "Overflow"}
    if shadow:
        fields["shadowColor"] = TEXT_SHADOW if color.upper().startswith("#F") else "#FFFFFF99"
        fields["shadowOffset"] = [0, -max(3, size // 14)]
    o = node(name, r, [{"type": "Text", "fields": fields}], (), oid, active)
    return o


def rewarded(choice):
    """A reward button's taps: choose the reward, then ask for the rewarded video that grants it."""
    return [choice, calls("ShowRewardedVideo")]


def calls(handler, target=UI_MANAGER, argument=None, obj=None):
    call = {"handler": handler}
    if obj is not None:
        call["object"] = {"ref": obj}
    else:
        call["target"] = {"ref": target}
    if argument is not None:
        call["argument"] = argument
    return call


def button_component(*persistent_calls):
    fields = {"colors": {"pressedColor": [0.8, 0.8, 0.8, 1]}}
    if persistent_calls:
        fields["onClick"] = {"persistentCalls": list(persistent_calls)}
    return {"type": "Button", "fields": fields}


def button(name, r, color, sprite, on_click=(), children=(), oid=None, active=True, extra=()):
    """A tappable picture; `on_click` is a list of calls()."""
    return node(name, r, [image_component(color, sprite, raycast=True), button_component(*on_click)] + list(extra),
                children, oid, active)


def icon(name, sprite, size, color=WHITE, pos=(0, 0)):
    return ui_image(name, color, at((0.5, 0.5), (size, size), pos), sprite=sprite)


def round_button(name, r, color, sprite, on_click=(), oid=None, icon_size=None, children=(), active=True,
                 rotation_icon=None):
    icon_size = icon_size or 0
    kids = [icon("Icon", sprite, icon_size)] if icon_size else []
    if kids and rotation_icon is not None:
        kids[0]["rotation"] = [0, 0, rotation_icon]
    return button(name, r, color, "Round", on_click, kids + list(children), oid, active)


def pill_button(name, r, color, caption, on_click=(), oid=None, size=64, sprite="Pill", active=True, children=()):
    kids = [ui_text("Caption", caption, size, WHITE, full())] + list(children)
    return button(name, r, color, sprite, on_click, kids, oid, active)


def coins_pill(name, text_id, r, on_click=(), color=INK):
    kids = [ui_image("Coin", GOLD, at((0, 0.5), (76, 76), (58, 0)), sprite="Coin"),
            ui_text("Amount", "0", 56, WHITE, rect((0.3, 0), (0.92, 1)), oid=text_id, align="MiddleRight")]
    if on_click:
        return button(name, r, color, "Pill", on_click, kids)
    return ui_image(name, color, r, kids, sprite="Pill")


def card(name, size, pos=(0, 0), color=INK, children=(), column=None):
    """A dark card; with `column` (padding top, padding bottom, spacing) it stacks its children
    from the top and takes their height."""
    o = ui_image(name, color, at((0.5, 0.5), size, pos), list(children), sprite="Panel", raycast=True)
    if column:
        top, bottom, spacing = column
        o["components"].append({"type": "UIColumnLayout",
                                "fields": {"paddingTop": top, "paddingBottom": bottom, "spacing": spacing}})
    return o


def close_button(name, on_click):
    return round_button(name, at((1, 1), (120, 120), (-20, -20), (1, 1)), RED, "Close", on_click, icon_size=56)


def top_row(children):
    """The elements along a panel's top edge, each moved down clear of a notch (in place, so
    their scene paths stay those of the panel's own children)."""
    for child in children:
        child["components"].append({"type": "IphoneXTopFitter"})
    return list(children)


def home_button(r):
    return round_button("ButtonMenu", r, INK_SOFT, "Home", [calls("OnMainMenu")], icon_size=80)


def shade(name="Shade"):
    # Blocks taps to the game under a panel.
    return ui_image(name, SHADE, full(), raycast=True, sprite="Veil")


# ---------------------------------------------------------------- panels

def start_panel():
    play_prompt = node("ButtonPlay", at((0.5, 0.3), (760, 420)), children=[
        # Not a button: the press that starts the level must not land on the interface.
        ui_image("Ring", "#1B244099", at((0.5, 0.72), (190, 190)), sprite="Tap"),
        ui_image("Hand", INK, at((0.5, 0.72), (150, 150), (6, -6), (0.25, 0.95)), oid="hand", sprite="Hand"),
        ui_text("Caption", "TAP TO PLAY", 76, INK, rect((0, 0), (1, 0.22))),
    ])
    menu_row = node("Menu", at((0.5, 0), (900, 260), (0, 190)), children=[
        menu_button("ButtonLevels", -300, BLUE, "Grid", "LEVELS", "ShowLevelsPanel"),
        menu_button("ButtonSkins", 0, PURPLE, "Shirt", "SKINS", "OnSkins"),
        menu_button("ButtonShop", 300, ORANGE, "Cart", "SHOP", "OnShop"),
    ])
    return node("StartPanel", full(), [{"type": "UIStartPanel", "fields": {"coinsText": {"ref": "startCoins"}}}],
                oid="startPanel", children=[
                    ui_text("Title", "VEXA", 240, INK, at((0.5, 0.76), (1000, 260))),
                    ui_text("Subtitle", "Bounce every bullet back", 58, INK_SOFT, at((0.5, 0.76), (1000, 80), (0, -170))),
                    *top_row([
                        round_button("ButtonSettings", at((0, 1), (140, 140), (40, -60), (0, 1)), INK_SOFT, "Gear",
                                     [calls("OnSettings")], icon_size=84),
                        coins_pill("Coins", "startCoins", at((1, 1), (320, 100), (-40, -80), (1, 1)),
                                   [calls("OnShop")])]),
                    play_prompt,
                    menu_row,
                ])


def menu_button(name, x, color, sprite, caption, handler):
    return node(name, at((0.5, 0.5), (220, 260), (x, 0)), children=[
        round_button("Button", at((0.5, 1), (190, 190), (0, 0), (0.5, 1)), color, sprite, [calls(handler)],
                     icon_size=110),
        ui_text("Label", caption, 46, INK, rect((0, 0), (1, 0.25))),
    ])


def stars_bar():
    def bar_star(name, x, oid):
        return ui_image(name, GOLD, at((0.5, 0.5), (84, 84), (x, 0)), oid=oid, sprite="Star")

    return {
        "name": "StarsBar", "id": "starsBar",
        "components": [rect((0.24, 1), (0.72, 1), (0, 36), (0, -262), (0.5, 1)),
                       {"type": "StarsBar", "fields": {"bar": {"ref": "barFill"}, "text": {"ref": "barText"},
                                                        "marks": [{"ref": "mark0"}],
                                                        "stars": [{"ref": "star0"}, {"ref": "star1"}, {"ref": "star2"}]}}],
        "children": [
            ui_image("Back", INK, rect((0, 0), (1, 1))),
            ui_image("Fill", GREEN, rect((0, 0), (1, 1)), oid="barFill"),
            ui_image("Mark", WHITE, rect((0.5, 0), (0.5, 1), (6, 0)), oid="mark0"),
            ui_text("Label", "", 30, WHITE, rect((0, 0), (1, 1)), oid="barText"),
            bar_star("Star1", -70, "star0"), bar_star("Star2", 0, "star1"), bar_star("Star3", 70, "star2"),
        ],
    }


def in_game_panel():
    tip_badge = ui_image("Badge", RED, at((1, 1), (64, 64), (4, 4), (1, 1)), sprite="Round", children=[
        ui_text("Count", "3", 40, WHITE, full(), shadow=False)])
    skip = button("ButtonSkipLevel", at((1, 1), (230, 86), (-40, -256), (1, 1)), PURPLE, "Pill",
                  rewarded(calls("OnSkipLevel")), oid="buttonSkipLevel",
                  children=[ui_image("Video", WHITE, at((0, 0.5), (56, 56), (50, 0)), sprite="Video"),
                            ui_text("Caption", "SKIP", 48, WHITE, rect((0.32, 0), (0.95, 1)))])
    return node("InGamePanel", full(), [{"type": "UIInGamePanel", "fields": {"textLevel": {"ref": "levelCaption"}}}],
                oid="inGamePanel", active=False, children=[
                    steering_stick(),
                    *top_row([
                        # A dark pill behind the caption keeps it readable over every look's sky.
                        ui_image("CaptionPill", INK_SOFT, at((0.5, 1), (360, 92), (0, -114), (0.5, 1)), sprite="Pill"),
                        ui_text("Caption", "Level 1 | 1", 56, WHITE, at((0.5, 1), (460, 100), (0, -110), (0.5, 1)),
                                oid="levelCaption"),
                        home_button(at((0, 1), (140, 140), (40, -90), (0, 1))),
                        round_button("ButtonRestart", at((0, 1), (140, 140), (200, -90), (0, 1)), INK_SOFT, "Restart",
                                     [calls("OnRestartLevel")], oid="buttonRestart", icon_size=84),
                        round_button("ButtonTip", at((1, 1), (140, 140), (-40, -90), (1, 1)), GOLD, "Bulb",
                                     [calls("OnTip")], oid="buttonTip", icon_size=90, children=[tip_badge]),
                        skip,
                        stars_bar(),
                    ]),
                ])


def steering_stick():
    """The stick under the steering finger (shown when the saved "joystick" is on); the knob is
    the stick's first child. Nothing here takes taps."""
    knob = ui_image("Knob", "#FFFFFFCC", at((0.5, 0.5), (110, 110)), sprite="Round")
    stick = node("Stick", at((0.5, 0.5), (260, 260)), [image_component("#1B244066", "Round"), {"type": "Joystick"}],
                 children=[knob], oid="steeringStick", active=False)
    return node("Steering", full(), [{"type": "JoystickFeedback", "fields": {"stick": {"ref": "steeringStick"}}}],
                children=[stick])


def win_panel():
    def star_slot(name, x, y, size, tilt, oid):
        return ui_image(name + "Slot", "#0B1226", at((0.5, 0.5), (size, size), (x, y)), sprite="Star",
                        rotation=(0, 0, tilt), children=[
                            ui_image(name, GOLD, full(), oid=oid, sprite="Star", active=False, scale=(0.3, 0.3, 1))])

    wheel = prize_wheel()
    extra_star = pill_button("ButtonExtraStar", at((0.5, 1), (560, 100)), PURPLE, "+1 STAR",
                             rewarded(calls("OnExtraStar")), oid="buttonExtraStar", sprite="PillWide", children=[
                                 ui_image("Video", WHITE, at((0, 0.5), (56, 56), (60, 0)), sprite="Video")])
    # Taps only once a rewarded video is ready.
    extra_star["components"][2]["fields"]["interactable"] = False
    return node("WinPanel", full(), [{"type": "UIWinPanel", "id": "winPanelUi", "fields": {
        "buttonRetry": {"ref": "buttonRetry"}, "buttonNext": {"ref": "buttonNext"}, "wheelOfFortune": {"ref": "wheel"},
        "textLevel": {"ref": "winCaption"}, "textCoins": {"ref": "winCoins"},
        "stars": [{"ref": "winStar0"}, {"ref": "winStar1"}, {"ref": "winStar2"}]}}],
        oid="winPanel", active=False, children=[
            shade(),
            *top_row([
                home_button(at((0, 1), (140, 140), (40, -60), (0, 1))),
                coins_pill("Coins", "winCoins", at((1, 1), (320, 100), (-40, -80), (1, 1)))]),
            # The card stacks its rows and closes up when the wheel gives way to next and retry.
            card("Card", (940, 1000), (0, -40), column=(50, 50, 30), children=[
                ui_text("Caption", "LEVEL COMPLETE!", 84, WHITE, at((0.5, 1), (860, 120)), oid="winCaption"),
                node("Stars", at((0.5, 1), (900, 270)), children=[
                    star_slot("Star1", -270, -20, 200, 14, "winStar0"),
                    star_slot("Star2", 0, 10, 240, 0, "winStar1"),
                    star_slot("Star3", 270, -20, 200, -14, "winStar2")]),
                extra_star,
                wheel,
                # Shown when the wheel closes.
                pill_button("ButtonNext", at((0.5, 1), (640, 150)), GREEN, "NEXT", [calls("OnNextLevel")],
                            oid="buttonNext", size=80, sprite="PillWide", active=False),
                button("ButtonRetry", at((0.5, 1), (400, 110)), INK_SOFT, "Pill", [calls("OnRestartLevel")],
                       oid="buttonRetry", active=False, children=[
                           ui_image("Icon", WHITE, at((0, 0.5), (64, 64), (64, 0)), sprite="Restart"),
                           ui_text("Caption", "RETRY", 52, WHITE, rect((0.28, 0), (0.95, 1)))]),
            ]),
        ])


def prize_wheel():
    """The prize wheel: a disc of six 60-degree segments whose prizes match the wheel's table (the
    segment from 30 to 90 degrees of turn is the gift), the arrow above it and the spin button."""
    # Segment k spans turn angles 30 + 60k .. 90 + 60k; with the disc turned by z, the segment
    # under the arrow at the top is the one drawn at -z from the top, so it is drawn at -(60 + 60k).
    prizes = [("GIFT", PURPLE), ("5", BLUE), ("20", ORANGE), ("5", BLUE), ("10", GREEN), ("5", BLUE)]
    segments = []
    for k, (label, colour) in enumerate(prizes):
        angle = -(60 + 60 * k)
        rad = math.radians(angle + 90)
        segments.append(ui_image("Segment%d" % k, colour, at((0.5, 0.5), (390, 390)), sprite="Wedge",
                                 rotation=(0, 0, angle)))
        segments.append(ui_text("Prize%d" % k, label, 40 if label == "GIFT" else 54, WHITE,
                                at((0.5, 0.5), (160, 70), (128 * math.cos(rad), 128 * math.sin(rad))),
                                shadow=True))
    disc = ui_image("Wheel", GOLD, at((0.5, 0.5), (420, 420), (0, 70)), oid="wheelDisc", sprite="Round",
                    children=segments + [ui_image("Hub", GOLD, at((0.5, 0.5), (80, 80)), sprite="Round")])
    fields = {"wheel": {"ref": "wheelDisc"}, "arrow": {"ref": "wheelArrow"}, "buttonSpin": {"ref": "wheelSpin"},
              "buttonNoThanks": {"ref": "wheelNoThanks"}, "coinsText": {"ref": "winCoins"},
              "winPanel": {"ref": "winPanelUi"}}
    # Offered once a rewarded video is ready to grant the spin.
    spin = pill_button("ButtonSpin", at((0.5, 0), (360, 100), (0, 90), (0.5, 0)), GREEN, "SPIN",
                       rewarded(calls("OnSpin", target="wheelUi")), oid="wheelSpin", size=60, children=[])
    spin["components"][2]["fields"]["interactable"] = False
    return node("WheelOfFortune", at((0.5, 1), (700, 680)),
                [{"type": "WheelOfFortune", "id": "wheelUi", "fields": fields}], oid="wheel", children=[
                    disc,
                    ui_image("Pointer", RED, at((0.5, 0.5), (64, 80), (0, 290)), oid="wheelArrow", sprite="Arrow"),
                    spin,
                    # The card's own colour: the result panel's fade-in makes every image opaque.
                    button("ButtonNoThanks", at((0.5, 0), (300, 70), (0, 5), (0.5, 0)), INK, "Pill",
                           [calls("OnWheelNoThanks", target="winPanelUi")], oid="wheelNoThanks",
                           children=[ui_text("Caption", "No thanks", 40, GREY, full(), shadow=False)]),
                ])


def toggle_row(name, caption, y, oid, handler, on_sprite, off_sprite, target=UI_MANAGER):
    switcher = {"type": "ButtonAvailSwitcher", "fields": {
        "activeSprite": "UI/" + on_sprite, "passiveSprite": "UI/" + off_sprite,
        "activeSpriteHover": "UI/" + on_sprite, "passiveSpriteHover": "UI/" + off_sprite}}
    return ui_image(name, INK_SOFT, at((0.5, 1), (680, 150), (0, y), (0.5, 1)), sprite="Pill", children=[
        ui_text("Label", caption, 60, WHITE, rect((0.1, 0), (0.7, 1)), align="MiddleLeft"),
        button(name + "Toggle", at((1, 0.5), (124, 124), (-14, 0), (1, 0.5)), GREEN, "Round",
               [calls(handler, target=target)],
               oid=oid, children=[node("Icon", at((0.5, 0.5), (76, 76)),
                                       [image_component(WHITE, on_sprite), switcher])]),
    ])


def settings_panel():
    debug = node("DebugPanel", full(), oid="debugPanel", active=False, children=[
        shade("DebugShade"),
        card("Card", (720, 640), children=[
            ui_text("Title", "DEBUG", 64, WHITE, at((0.5, 1), (600, 100), (0, -50), (0.5, 1))),
            pill_button("ButtonTest", at((0.5, 1), (520, 110), (0, -190), (0.5, 1)), BLUE, "BUTTON TEST",
                        [calls("OnButtonTest")], size=48, sprite="PillWide"),
            pill_button("ButtonControls", at((0.5, 1), (520, 110), (0, -320), (0.5, 1)), BLUE, "CONTROLS",
                        [calls("OnControls")], size=48, sprite="PillWide"),
            pill_button("ButtonClose", at((0.5, 0), (360, 100), (0, 50)), INK_SOFT, "CLOSE",
                        [calls("SetActive", obj="debugPanel", argument=0)], size=48),
        ]),
    ])
    return node("SettingsPanel", full(), [{"type": "UISettingsPanel", "id": "settingsUi",
                                           "fields": {"debugPanel": {"ref": "debugPanel"},
                                                      "buttonJoystick": {"ref": "buttonJoystick"}}}],
                oid="settingsPanel", active=False, children=[
                    shade(),
                    card("Card", (820, 1080), children=[
                        ui_text("Title", "SETTINGS", 80, WHITE, at((0.5, 1), (700, 110), (0, -60), (0.5, 1))),
                        close_button("ButtonBack", [calls("OnBack")]),
                        toggle_row("Sound", "Sound", -220, "buttonSound", "OnSound", "SoundOn", "SoundOff"),
                        toggle_row("Vibration", "Vibration", -400, "buttonVibro", "OnVibro", "VibroOn", "VibroOff"),
                        toggle_row("Joystick", "Stick", -580, "buttonJoystick", "OnJoystick", "StickOn", "StickOff",
                                   target="settingsUi"),
                        pill_button("ButtonResetProgress", at((0.5, 1), (620, 120), (0, -780), (0.5, 1)), RED,
                                    "RESET PROGRESS", [calls("OnResetProgress")], size=52, sprite="PillWide"),
                        button("ButtonDebug", at((0.5, 0), (240, 70), (0, 40)), "#00000000", None,
                               [calls("OnCM", target="settingsUi")],
                               children=[ui_text("Caption", "debug", 40, GREY, full(), shadow=False)]),
                    ]),
                    debug,
                ])


def shop_panel():
    def row(name, y, sprite, color, caption, price, on_click=(), video=False, price_id=None, oid=None):
        kids = [ui_image("Icon", color, at((0, 0.5), (110, 110), (90, 0)), sprite=sprite),
                ui_text("Caption", caption, 56, WHITE, rect((0.24, 0), (0.7, 1)), align="MiddleLeft")]
        if video:
            kids.append(ui_image("Video", WHITE, at((1, 0.5), (60, 60), (-230, 0)), sprite="Video"))
        kids.append(ui_text("Price", price, 52, GOLD, rect((0.62, 0), (0.93, 1)), align="MiddleRight",
                            oid=price_id))
        r = at((0.5, 1), (700, 170), (0, y), (0.5, 1))
        if on_click:
            return button(name, r, INK_SOFT, "Pill", on_click, kids, oid=oid)
        return ui_image(name, INK_SOFT, r, kids, sprite="Pill")

    shop = {"type": "UIShopPanel", "id": "shopUi",
            "fields": {"buttonNoAds": {"ref": "buttonNoAds"}, "noAdsPrice": {"ref": "noAdsPrice"},
                       "confirm": {"ref": "shopConfirm"}}}
    # The store's question, over the whole card (it takes the taps meant for the rows under it).
    confirm = ui_image("Confirm", INK, full(), raycast=True, sprite="Panel", oid="shopConfirm", active=False,
                       children=[
        ui_text("Question", "Buy \"No ads\"?", 72, WHITE, at((0.5, 0.5), (760, 110), (0, 250))),
        ui_text("Price", "$1.99", 64, GOLD, at((0.5, 0.5), (760, 90), (0, 140))),
        ui_text("Note", "A stand-in store: nothing is charged", 40, GREY, at((0.5, 0.5), (760, 70), (0, 50)),
                shadow=False),
        pill_button("ButtonBuy", at((0.5, 0.5), (560, 140), (0, -130)), GREEN, "BUY",
                    [calls("OnConfirmBuy", target="shopUi")], size=64, sprite="PillWide"),
        pill_button("ButtonCancel", at((0.5, 0.5), (560, 120), (0, -300)), INK_SOFT, "CANCEL",
                    [calls("OnConfirmCancel", target="shopUi")], size=52, sprite="PillWide"),
    ])
    return node("ShopPanel", full(), [shop], oid="shopPanel", active=False, children=[
        shade(),
        card("Card", (840, 1040), children=[
            ui_text("Title", "SHOP", 84, WHITE, at((0.5, 1), (700, 110), (0, -60), (0.5, 1))),
            close_button("ButtonBack", [calls("OnBack")]),
            row("Hints", -210, "Bulb", GOLD, "1 hint", "FREE", rewarded(calls("OnShowRVForHints")), video=True),
            row("Coins", -410, "Coin", GOLD, "20 coins", "FREE", rewarded(calls("OnShowRVForCoins", argument=20)),
                video=True),
            row("NoAds", -610, "Video", RED, "No ads", "$1.99", [calls("OnBuyNoAds", target="shopUi")],
                price_id="noAdsPrice", oid="buttonNoAds"),
            ui_text("Note", "Watch a video for a free hint", 44, GREY, at((0.5, 0), (760, 80), (0, 60)), shadow=False),
            confirm,
        ]),
    ])


def hint_panel():
    return node("HintPanel", full(), [{"type": "HintReplay", "fields": {"hand": {"ref": "replayHand"}}}],
                oid="hintPanel", active=False, children=[
                    ui_image("Banner", "#1B2440CC", at((0.5, 1), (1080, 260), (0, 0), (0.5, 1)),
                             extra=[{"type": "IphoneXTopFitter"}], children=[
                        # Under a notch the banner moves down; this strip above it keeps the band
                        # reaching the screen's top edge (off screen where there is no notch).
                        ui_image("Cover", "#1B2440CC", at((0.5, 1), (1080, 480), (0, 0), (0.5, 0))),
                        ui_text("Title", "HINT", 96, GOLD, at((0.5, 1), (900, 110), (0, -40), (0.5, 1))),
                        ui_text("Subtitle", "Follow the hand: keep the shield on the shooter", 44, WHITE,
                                at((0.5, 0), (1000, 70), (0, 30), (0.5, 0)))]),
                    # The finger's press shows as a ring around the fingertip (the hand's pivot).
                    ui_image("Hand", INK, at((0.5, 0.25), (170, 170), (0, 0), (0.25, 0.95)), oid="replayHand",
                             sprite="Hand", active=False, children=[
                                 ui_image("Press", "#1B2440AA", at((0.25, 0.95), (130, 130)), sprite="Tap")]),
                    node("Buttons", at((0.5, 0), (1000, 150), (0, 110), (0.5, 0)), children=[
                        pill_button("ButtonShowAgain", at((0.5, 0.5), (440, 130), (-240, 0)), BLUE, "SHOW AGAIN",
                                    [calls("OnShowHintAgain")], size=50, sprite="PillWide"),
                        pill_button("ButtonGotIt", at((0.5, 0.5), (440, 130), (240, 0)), GREEN, "GOT IT",
                                    [calls("OnGotIt")], size=56, sprite="PillWide"),
                    ]),
                ])


def skins_panel():
    def skin(i):
        x = (i % 3 - 1) * 250
        y = (1 - i // 3) * 250
        # The panel colours the button (blue owned, white locked) and the picture (white owned,
        # dark grey locked) itself; the skin's own colours are in its picture.
        return button("Skin%d" % i, at((0.5, 0.5), (220, 220), (x, y)), WHITE, "RoundedSquare",
                      [calls("OnSelect", target="skinsUi", argument=i)], children=[
                          ui_image("image", WHITE, at((0.5, 0.5), (150, 150)), sprite="Skin%d" % i),
                          ui_image("frame", GOLD, at((0.5, 0.5), (250, 250)), sprite="Frame", active=False),
                      ])

    fields = {"coinsText": {"ref": "skinsCoins"}, "buttonBack": {"ref": "skinsBack"},
              "buttonRandom": {"ref": "skinsRandom"}, "buttonCoins": {"ref": "skinsCoinsButton"},
              "grid": {"ref": "skinsGrid"}}
    coins = button("ButtonCoins", at((0.5, 0), (640, 120), (0, 170)), GREEN, "PillWide",
                   rewarded(calls("OnShowRVForCoins", argument=20)), oid="skinsCoinsButton",
                   children=[ui_image("Video", WHITE, at((0, 0.5), (64, 64), (60, 0)), sprite="Video"),
                             ui_text("Caption", "+20", 56, WHITE, rect((0.18, 0), (0.62, 1))),
                             ui_image("Coin", GOLD, at((0.5, 0.5), (64, 64), (110, 0)), sprite="Coin")])
    return node("SkinsPanel", full(), [{"type": "UISkinsPanel", "id": "skinsUi", "fields": fields}], oid="skinsPanel",
                active=False, children=[
                    ui_image("Background", INK, full(), raycast=True),
                    *top_row([
                        ui_text("Title", "SKINS", 96, WHITE, at((0.5, 1), (900, 120), (0, -90), (0.5, 1))),
                        coins_pill("Coins", "skinsCoins", at((1, 1), (320, 100), (-40, -80), (1, 1)),
                                   color=INK_SOFT),
                        round_button("ButtonBack", at((0, 1), (140, 140), (40, -70), (0, 1)), INK_SOFT, "Close",
                                     [calls("OnCloseSkins")], oid="skinsBack", icon_size=64)]),
                    ui_image("Board", INK_SOFT, at((0.5, 0.56), (820, 820)), sprite="Panel"),
                    node("Grid", at((0.5, 0.56), (760, 760)), oid="skinsGrid", children=[skin(i) for i in range(9)]),
                    button("ButtonUnlockRandom", at((0.5, 0), (640, 150), (0, 330)), ORANGE, "PillWide",
                           [calls("OnUnlockRandom", target="skinsUi")], oid="skinsRandom", children=[
                               # First text of the button: the panel writes the price into it.
                               ui_text("Price", "40", 52, WHITE, rect((0.8, 0), (0.94, 1)), align="MiddleRight"),
                               ui_text("Label", "UNLOCK RANDOM", 46, WHITE, rect((0.05, 0), (0.68, 1))),
                               ui_image("Coin", GOLD, at((1, 0.5), (64, 64), (-178, 0)), sprite="Coin")]),
                    coins,
                ])


def level_button():
    """The level button template of a chapter page; the page copies it once per level."""
    def star_row(name, count):
        size, gap = 36, 40
        xs = [(i - (count - 1) / 2) * gap for i in range(count)]
        return node(name, at((0.5, 0.5), (150, 44), (0, -40)), active=False, children=[
            ui_image("Star%d" % (i + 1), GOLD, at((0.5, 0.5), (size, size), (x, 0)), sprite="Star")
            for i, x in enumerate(xs)])

    fields = {"colorComplete": GREEN, "colorAvailable": BLUE, "colorLocked": INK_SOFT,
              "levelText": {"ref": "levelNumber"}, "lockIcon": {"ref": "levelLock"},
              "stars": [{"ref": "levelStars1"}, {"ref": "levelStars2"}, {"ref": "levelStars3"}]}
    level = button("Level", at((0.5, 1), (150, 150)), BLUE, "RoundedSquare", [],
                   extra=[{"type": "UIButtonLevel", "fields": fields}], children=[
                       ui_text("Number", "1", 66, WHITE, at((0.5, 0.5), (150, 90), (0, 16)), oid="levelNumber"),
                       dict(star_row("Stars1", 1), id="levelStars1"),
                       dict(star_row("Stars2", 2), id="levelStars2"),
                       dict(star_row("Stars3", 3), id="levelStars3"),
                       ui_image("Lock", "#FFFFFFB0", at((0.5, 0.5), (84, 84)), oid="levelLock", sprite="Lock",
                               active=False),
                   ])
    # A locked level stays solid; the lock says it cannot be tapped.
    level["components"][2]["fields"]["colors"]["disabledColor"] = [1, 1, 1, 0.92]
    return level


def chapter_page():
    """The chapter page template: the background of its style, the title, and the level grid."""
    grid = {"type": "UIGridLayout", "fields": {"cellSize": [150, 150], "spacing": [34, 26], "columns": 4}}
    return node("Chapter", full(), [{"type": "UILevelChunk", "fields": {"bg": {"ref": "chapterBg"},
                                                                         "title": {"ref": "chapterTitle"}}}],
                children=[
                    ui_image("Background", WHITE, full(), oid="chapterBg", sprite="LevelBg0"),
                    ui_image("TitleBand", "#1B2440B0", at((0.5, 1), (860, 130), (0, -36), (0.5, 1)), children=[
                        ui_text("Title", "Chapter", 58, WHITE, full(), oid="chapterTitle")]),
                    node("Grid", at((0.5, 1), (800, 860), (0, -210), (0.5, 1)), [grid], children=[level_button()]),
                ])


def levels_panel():
    pages = {"type": "PageView", "fields": {"content": {"ref": "levelPagesContent"},
                                            "previousButton": {"ref": "levelPagePrevious"},
                                            "nextButton": {"ref": "levelPageNext"}, "spacing": 40}}
    page_view = node("Pages", at((0.5, 0.5), (860, 1120), (0, 10)), [pages], oid="levelPages", children=[
        node("Content", full(), oid="levelPagesContent", children=[chapter_page()])])
    turn = dict(size=(150, 150), icon_size=80)
    panel = node("LevelsPanel", full(), oid="levelsPanel", active=False, children=[
        ui_image("Background", INK, full(), raycast=True),
        *top_row([
            ui_text("Title", "LEVELS", 96, WHITE, at((0.5, 1), (900, 120), (0, -90), (0.5, 1))),
            round_button("ButtonBack", at((0, 1), (140, 140), (40, -70), (0, 1)), INK_SOFT, "Close",
                         [calls("OnBack")], icon_size=64)]),
        page_view,
        node("PageButtons", at((0.5, 0), (900, 150), (0, 70), (0.5, 0)), children=[
            round_button("ButtonPrevious", at((0, 0.5), turn["size"], (0, 0), (0, 0.5)), INK_SOFT, "Play", [],
                         oid="levelPagePrevious", icon_size=turn["icon_size"], rotation_icon=180),
            round_button("ButtonNext", at((1, 0.5), turn["size"], (0, 0), (1, 0.5)), INK_SOFT, "Play", [],
                         oid="levelPageNext", icon_size=turn["icon_size"]),
        ]),
    ])
    # The pages are built while the scene starts, whether or not the panel is shown, so the
    # component sits on an object that is always active.
    # 1.19 is the fitting's scale at 9:16, where the pages just clear the title and the page buttons.
    return node("LevelSelection", full(), [{"type": "UILevelsPanel", "fields": {"scrollView": {"ref": "levelPages"},
                                                                                "maxScale": 1.19}}],
                children=[panel])


def ad_panel():
    """The stand-in advertisement's screen, over every panel (the canvas's last child): the window
    build plays rewarded videos and interstitials as a few seconds' count-down."""
    ad = {"type": "UIAdPanel", "id": "adUi",
          "fields": {"screen": {"ref": "adScreen"}, "title": {"ref": "adTitle"}, "secondsLeft": {"ref": "adSeconds"}}}
    screen = ui_image("Screen", INK, full(), raycast=True, oid="adScreen", active=False, children=[
        ui_image("Video", WHITE, at((0.5, 0.5), (220, 220), (0, 260)), sprite="Video"),
        ui_text("Title", "VIDEO", 96, WHITE, at((0.5, 0.5), (900, 120), (0, 60)), oid="adTitle"),
        ui_text("SecondsLeft", "Reward in 5", 64, GOLD, at((0.5, 0.5), (900, 90), (0, -60)), oid="adSeconds"),
        ui_text("Note", "A stand-in advertisement", 40, GREY, at((0.5, 0.5), (900, 70), (0, -160)), shadow=False),
        *top_row([close_button("ButtonClose", [calls("OnCloseAd", target="adUi")])]),
    ])
    return node("AdPanel", full(), [ad], children=[screen])


def level_style_backgrounds():
    """The "LevelStyle<n>/Background" templates the chapter pages take their picture from. A physics
    level hangs the same template under the camera: 60 units ahead and large enough to fill the
    view of a portrait or landscape screen at any field of view up to about 64 degrees."""
    return {"Resources/LevelStyle%d/Background.json" % i: {
        "name": "Background", "position": [0, 0, 60], "scale": 26,
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "UI/LevelBg%d" % i}}]}
        for i in range(5)}


def coins_flight():
    """The "coins" template: a little heap of coins that flies from the wheel's arrow to the balance."""
    return {"name": "coins", "components": [at((0.5, 0.5), (120, 120)),
                                            image_component(GOLD, "Coin")],
            "children": [ui_image("Coin%d" % i, GOLD, at((0.5, 0.5), (80, 80), (x, y)), sprite="Coin")
                         for i, (x, y) in enumerate([(-50, -30), (46, -36), (4, 44)])]}


def resources():
    """Templates under assets/Resources that belong to the interface, by path below assets/."""
    out = dict(level_style_backgrounds())
    out["Resources/coins.json"] = coins_flight()
    return out


def canvas():
    return {
        "name": "Canvas", "id": "canvas",
        "components": [rect((0, 0), (1, 1)), {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920],
                                                                           "scaleMode": "Expand"}},
                       {"type": "GraphicRaycaster"},
                       {"type": "UIFirstTouch", "fields": {"onFirstTouch": {"persistentCalls": [
                           calls("OnFirstTouch")]}}}],
        "children": [start_panel(), in_game_panel(), win_panel(), settings_panel(), shop_panel(), levels_panel(),
                     skins_panel(), hint_panel(), ad_panel()],
    }


def ui_manager_fields():
    names = ["hand", "winPanel", "skinsPanel", "inGamePanel", "levelsPanel", "startPanel", "settingsPanel",
             "shopPanel", "hintPanel", "buttonExtraStar", "buttonSkipLevel", "buttonSound", "buttonVibro",
             "buttonRestart", "buttonTip"]
    return {name: {"ref": name} for name in names}
