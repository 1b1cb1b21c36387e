/*
 * Converts the direct children of a level root in one walk, then removes what was replaced and
 * lays the chains. ProcessLevel drives it: each child gets its material, and a LevelObject among
 * them is swapped for an instance of its kind's template by ReplacePlaceholder. The removal list
 * also serves as the record of placeholders already handled, which tells how a joint must be
 * rewired. Links between placeholders are settled through derivedObject, connectedObject and
 * connectedPortal, whichever of the two comes first in the walk.
 */
#include "game/construction/LevelBuilder.h"

#include "game/combat/Enemy.h"
#include "game/construction/Chains.h"
#include "game/construction/MyJoint.h"
#include "game/objects/LevelObject.h"
#include "game/objects/Teleport.h"
#include "game/play/Character.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/data/HexColor.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

namespace {

// Seconds a replacement waits at the top of the scene before it joins the level root.
constexpr float kReparentDelay = 0.1f;
// Physics levels may give a kind a template of their own here (the walking levels' "Enemy" and
// "Character" cannot serve both families); the kind's plain name is the fallback.
constexpr std::string_view kPhysicsVariantFolder = "Physics/";

// "#RRGGBB" as a colour; (0, 0, 0, 0) for any other text (a style's tint has no alpha).
Color ParseHtmlColor(const std::string& text) {
    // The length test keeps other notations from the parser: "#RRGGBBAA" has nine characters and
    // gives all zeros.
    if (text.size() != 7) return {0, 0, 0, 0};
    return ParseHexColor(text).value_or(Color{0, 0, 0, 0});
}

// For "Enemy" this tries "Physics/Enemy" and then "Enemy". The result is null when neither exists,
// so the caller must test it.
SceneObject* LoadKindTemplate(const std::string& name) {
    if (SceneObject* variant = Resources::LoadTemplate(std::string(kPhysicsVariantFolder) + name)) return variant;
    return Resources::LoadTemplate(name);
}

bool Contains(const std::vector<SceneObject*>& list, const SceneObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

void LevelBuilder::Awake() { levelStyleFolderName = std::string(kStyleFolder); }

LevelBuilder* LevelBuilder::Find() {
    if (LevelManager* controller = LevelManager::Instance()) {
        if (auto* builder = controller->GetComponent<LevelBuilder>()) return builder;
    }
    // Without an engine there is no scene to search, so the result can be null and callers have to
    // check it.
    return Engine::Exists() ? Engine::Get().GetScene().FindFirst<LevelBuilder>(true) : nullptr;
}

int LevelBuilder::GetLevelStyleID(const SceneObject* inLevel) const {
    if (levelStyleID >= 0) return levelStyleID;
    if (const Level* level = inLevel ? inLevel->GetComponentInParent<Level>() : nullptr; level && level->styleId >= 0) {
        return level->styleId;
    }
    const int chapter = (GlobalManager::GetCurrentLevel() - 1) / LevelData::levelsPerChunk;
    // Chapter 7 gives style 7 % 5 = 2. A negative chapter is caught first because % keeps the sign
    // in C++, and -1 would name a folder that no style index matches.
    return chapter < 0 ? 0 : chapter % kStyleCount;
}

std::string LevelBuilder::StylePath(int levelLookID, std::string_view name) const {
    // Style 2 and "Static" give "LevelStyle2/Static".
    return levelStyleFolderName + std::to_string(levelLookID) + "/" + std::string(name);
}

void LevelBuilder::ProcessLevel(SceneObject& level) {
    Log::Info("Process level (replace objects with prefabs)" + level.Name());
    std::vector<SceneObject*> removal;
    std::vector<SceneObject*> chainList;
    placeholdersReplaced = 0;
    const int style = GetLevelStyleID(&level);
    SetBackground(style);

    // By index: pins added under the root during the walk are visited too.
    Transform& root = level.GetTransform();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        Transform& tr = *root.GetChild(i);
        SceneObject& child = tr.Object();
        SetMaterials(tr, style);
        if (auto* lo = child.GetComponent<LevelObject>()) ReplacePlaceholder(level, *lo, removal);
        if (child.GetComponent<Chains>()) chainList.push_back(&child);
        if (auto* marker = child.GetComponent<MyJoint>()) {
            marker->Resolve();
            removal.push_back(&child);
        }
    }
    // Placeholders stay in place until the walk is over, because later ones still read their
    // derivedObject and removing children would shift the indices.
    for (SceneObject* object : removal) Destroy(object);
    removal.clear();
    // Chains come last because Init looks for colliders under the path's ends and takes the link
    // mass from their bodies, and the replacements exist only once the walk is done.
    for (SceneObject* chain : chainList) {
        if (auto* chains = chain->GetComponent<Chains>()) chains->Init();
    }
}

void LevelBuilder::ReplacePlaceholder(SceneObject& level, LevelObject& lo, std::vector<SceneObject*>& removal) {
    SceneObject& placeholder = lo.Object();
    Transform& tr = placeholder.GetTransform();
    // Listed before anything can fail, so a placeholder without a usable template is still removed
    // and counts as handled for the joints of later ones.
    removal.push_back(&placeholder);
    const std::string name(ObjTypeName(lo.objType));
    SceneObject* source = LoadKindTemplate(name);
    if (!source) {
        Log::Error("level builder: no template \"" + name + "\" for the placeholder " + placeholder.Name());
        return;
    }
    // Created without a parent on purpose: under the level root the walk would reach the new
    // object, find its LevelObject and replace it again.
    SceneObject* created = Instantiate(*source);
    auto* newObj = created->GetComponent<LevelObject>();
    if (!newObj) {
        Log::Error("level builder: the template \"" + name + "\" has no LevelObject; " + placeholder.Name() +
                   " is removed");
        Destroy(created);
        return;
    }
    ++placeholdersReplaced;
    if (auto* character = created->GetComponent<Character>()) {
        if (LevelManager* controller = GetComponent<LevelManager>()) controller->character = character;
    }
    Log::Info("--- " + name);
    if (auto* body = created->GetComponent<Rigidbody2D>()) {
        if (auto* old = placeholder.GetComponent<Rigidbody2D>()) body->SetAngularDrag(old->AngularDrag());
        // The placeholder's sibling index is added to the kind, so an "Enemy" at index 3 becomes
        // "Enemy3". Objects without a Rigidbody2D keep the name they were created with.
        created->SetName(name + std::to_string(tr.SiblingIndex()));
    }
    Transform& ct = created->GetTransform();
    ct.SetLocalScale(tr.LocalScale());
    ct.SetPosition(tr.Position());
    ct.SetRotation(tr.Rotation());
    lo.derivedObject = newObj;
    // An earlier replacement may already have a joint that still holds this placeholder's body; it
    // is turned to the new body here, before the placeholder goes.
    if (LevelObject* waiting = lo.connectedObject.Get()) {
        if (auto* joint = waiting->GetComponent<Joint2D>())
            joint->SetConnectedBody(created->GetComponent<Rigidbody2D>());
    }
    // Held as Refs because either object may be destroyed during the delay; the call then does
    // nothing. The new parent is set with the world pose kept.
    Ref<SceneObject> moving = created;
    Ref<SceneObject> levelRoot = &level;
    GetEngine().GetTweens().DelayedCall(kReparentDelay, [moving, levelRoot] {
        SceneObject* object = moving.Get();
        SceneObject* root = levelRoot.Get();
        if (object && root) object->GetTransform().SetParent(&root->GetTransform(), true);
    });

    if (auto* tp = placeholder.GetComponent<Teleport>()) PairPortals(*tp, created->GetComponent<Teleport>());

    for (Joint2D* j : placeholder.GetComponents<Joint2D>()) {
        const bool hinge = j->JointKind() == Joint2D::Kind::Hinge;
        // Every kind other than a hinge becomes a fixed joint.
        Joint2D* nj = hinge ? static_cast<Joint2D*>(created->AddComponent<HingeJoint2D>())
                            : static_cast<Joint2D*>(created->AddComponent<FixedJoint2D>());
        // Take A jointed to B. If B was handled first, A's new joint goes straight to B's
        // replacement, or to nothing if B has none. If A comes first, the joint holds the old B
        // for now and B remembers A's replacement in connectedObject, to be rewired when its turn
        // comes. A body without a LevelObject is not replaced and is connected as it is.
        if (Rigidbody2D* connected = j->ConnectedBody()) {
            if (auto* clo = connected->Object().GetComponent<LevelObject>()) {
                if (Contains(removal, &clo->Object())) {
                    LevelObject* derived = clo->derivedObject.Get();
                    nj->SetConnectedBody(derived ? derived->GetComponent<Rigidbody2D>() : nullptr);
                } else {
                    nj->SetConnectedBody(connected);
                    clo->connectedObject = newObj;
                }
            } else {
                nj->SetConnectedBody(connected);
            }
        }
        // The settings below exist only on hinges, and both casts rely on this test.
        if (!hinge) continue;
        auto* from = static_cast<HingeJoint2D*>(j);
        auto* to = static_cast<HingeJoint2D*>(nj);
        to->SetAutoConfigureConnectedAnchor(from->AutoConfigureConnectedAnchor());
        to->SetMotor(from->Motor());
        to->SetUseMotor(from->UseMotor());
        to->SetAnchor(from->Anchor());
        to->SetConnectedAnchor(from->ConnectedAnchor());
        Rigidbody2D* other = to->ConnectedBody();
        // A visible pin is placed where the hinge holds on to nothing or to plain scenery, not
        // between two level objects.
        if (!other || !other->Object().GetComponent<LevelObject>()) {
            if (SceneObject* pin = Resources::LoadTemplate("Hinge")) {
                Transform* parent = tr.Parent();
                SceneObject* placed = Instantiate(*pin, parent ? &parent->Object() : nullptr);
                const Vector2 anchor = to->Anchor();
                // The anchor is local to the new object, so its scale, position and rotation must
                // have been copied before this point.
                placed->GetTransform().SetPosition(ct.TransformPoint({anchor.x, anchor.y, 0}));
            }
        }
    }
}

// The placeholder's colour and pair go to its replacement. After both placeholders of a pair are
// replaced the two new portals point at each other: the first points at the second placeholder,
// whose link is turned to the first new portal, and the second replacement completes the pair.
void LevelBuilder::PairPortals(Teleport& tp, Teleport* newTp) {
    if (!newTp) {
        Log::Error("level builder: the \"Teleport\" template has no Teleport");
        return;
    }
    newTp->color = tp.color;
    if (!tp.derivedObject) return;
    Teleport* p = tp.connectedPortal.Get();
    // A missing link is only reported; where p exists the two are still joined below.
    if (!p || !p->connectedPortal) Log::Error("ERROR: portal connections are not set.");
    if (p) {
        newTp->connectedPortal = p;
        p->connectedPortal = newTp;
    }
}

void LevelBuilder::SetMaterials(Transform& tr, int levelLookID) {
    auto* renderer = tr.Object().GetComponent<MeshRenderer>();
    if (!renderer) return;
    const Material* material = renderer->GetMaterial();
    std::string kind;
    // The comparison is exact, suffix included, so a material under any other name leaves the kind
    // empty.
    if (material && material->name == "Static (Instance)") kind = "Static";
    if (material && material->name == "Glass (Instance)") kind = "Glass";
    // The empty kind names the folder itself, which is no material: the block keeps its own.
    if (auto styled = Resources::Load<Material>(StylePath(levelLookID, kind))) renderer->SetSharedMaterial(styled);
}

void LevelBuilder::SetBackground(int levelLookID) {
    SceneObject* source = Resources::LoadTemplate(StylePath(levelLookID, "Background"));
    Camera* camera = Camera::Main();
    if (!source || !camera) return;
    Transform& cameraTransform = camera->GetTransform();
    // Parented to the camera, so the background moves along with it.
    SceneObject* placed = Instantiate(*source, &camera->Object());
    background = placed;
    const std::string hex = Prefs::GetString("debug_bgColorHEX");
    // The tint needs both the debug switch and a text of seven characters; otherwise the style's
    // background stays as it is.
    if (!Prefs::GetBool("debug") || hex.size() != 7) return;
    const Color tint = ParseHtmlColor(hex);
    for (SpriteRenderer* sprite : placed->GetComponentsInChildren<SpriteRenderer>(true)) sprite->color = tint;
    if (!Prefs::GetBool("debug_hideBg")) return;
    // Relies on the order of the camera's children: the one at index 1 takes the tint and stands
    // in for the background, which is then destroyed.
    if (Transform* plain = cameraTransform.GetChild(1)) {
        plain->Object().SetActive(true);
        if (auto* renderer = plain->Object().GetComponentInChildren<MeshRenderer>(true)) {
            if (Material* material = renderer->GetMaterial()) material->color = tint;
        }
    }
    Destroy(placed);
}

VEXA_REGISTER_COMPONENT(LevelBuilder, VEXA_FIELD(debugLevelID), VEXA_FIELD(levelStyleFolderName),
                        VEXA_FIELD(levelStyleID));

} // namespace vexa
