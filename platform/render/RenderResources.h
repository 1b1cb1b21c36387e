#pragma once

namespace vexa {

// Makes the renderer's resources loadable by path from assets/Resources:
//   Texture, Sprite          "Name.png" (a sprite is the whole picture, 100 pixels per unit)
//   Material                 "Name.mat.json": {"shader": "Vexa/Lit", "color": [r, g, b, a] or "#RRGGBB[AA]",
//                            "texture": "path of a .png", "textureScale": [x, y], "textureOffset": [x, y],
//                            "floats": {"_Name": 0.5}, "colors": {"_Name": [r, g, b, a]}, "renderQueue": 3000}
//                            named after the file ("Static.mat.json" → "Static")
//   Mesh                     "Name.mesh.json": {"vertices": [[x, y, z], ...], "triangles": [...],
//                            "uv": [[u, v], ...], "colors": [...]}; normals are recalculated
//   AnimationClip            "Name.anim.json": {"length": 1, "loop": true, "curves": [{"path": "Arm",
//                            "times": [0, 0.5], "position": [[x, y, z], ...], "rotation": [[ex, ey, ez]
//                            in degrees, ...], "scale": [...]}]}
//   AnimatorController       "Name.controller.json": {"defaultState": "idle", "states": [{"name":
//                            "idle", "clip": "path of a clip", "speed": 1, "next": "", "nextDuration":
//                            0.1}], "transitions": [{"from": "idle" or "", "to": "kick", "trigger":
//                            "kick", "duration": 0.1}]}
// Registered at start-up by the render module itself; calling again does nothing.
void RegisterRenderResources();

} // namespace vexa
