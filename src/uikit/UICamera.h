#pragma once

#include <functional>

#include "engine/KeyCode.h"
#include "engine/Vector2.h"

namespace kiln::engine {
class SceneObject;
}

namespace kiln::uikit {

/// The UI toolkit's global input handlers: one slot per UI event, heard for every object the
/// UI camera hits, after that object's own listeners. The scripts set them; the shell empties
/// them all when it tears the game down, so that no handler outlives the scripts that set it.
///
/// Main thread only.
class UICamera {
public:
    using SceneObject = kiln::engine::SceneObject;
    using VoidDelegate = std::function<void(SceneObject* target)>;
    using BoolDelegate = std::function<void(SceneObject* target, bool state)>;
    using FloatDelegate = std::function<void(SceneObject* target, float delta)>;
    using VectorDelegate = std::function<void(SceneObject* target, kiln::engine::Vector2 delta)>;
    using ObjectDelegate = std::function<void(SceneObject* target, SceneObject* other)>;
    using KeyCodeDelegate = std::function<void(SceneObject* target, kiln::engine::KeyCode key)>;
    using MoveDelegate = std::function<void(kiln::engine::Vector2 delta)>;

    static inline VoidDelegate onClick;
    static inline VoidDelegate onDoubleClick;
    static inline BoolDelegate onHover;
    static inline BoolDelegate onPress;
    static inline BoolDelegate onSelect;
    static inline FloatDelegate onScroll;
    static inline VectorDelegate onDrag;
    static inline VoidDelegate onDragStart;
    static inline ObjectDelegate onDragOver;
    static inline ObjectDelegate onDragOut;
    static inline VoidDelegate onDragEnd;
    static inline ObjectDelegate onDrop;
    static inline KeyCodeDelegate onKey;
    static inline KeyCodeDelegate onNavigate;
    static inline VectorDelegate onPan;
    static inline BoolDelegate onTooltip;
    static inline MoveDelegate onMouseMove;

    /// Empties all seventeen global handlers.
    static void ClearGlobalHandlers();
};

}  // namespace kiln::uikit
