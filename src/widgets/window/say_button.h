// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The say control of the exercise window: a button that is checked while the voice speaks and
// only then, as the speaker reports it. A press does not check it by itself (a checkable button
// would toggle first), so a screen reader hears "checked" once when the voice starts and
// "not checked" once when it ends.
#include "platform/controls.h"

namespace quental {

class SayButton : public Button {
public:
    using Button::Button;

protected:
    void nextCheckState() override {}
};

} // namespace quental
