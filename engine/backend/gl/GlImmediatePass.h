#pragma once
// GL: the immediate-mode pass's commands, in order, over everything else: textures by sprite
// name (sliceable sprites nine-sliced at the canvas's scale, others stretched; "", "white" and
// unknown names are plain rectangles in the command's colour) and labels; their top-left
// rectangles and clips are turned into screen pixels from the bottom left.

namespace engine {
class ImmediateGui;
}

namespace engine::gl {

class GlUiBatch;

void DrawImmediate(const ImmediateGui& gui, GlUiBatch& batch);

}  // namespace engine::gl
