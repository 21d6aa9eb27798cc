// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace quental {

// Seeds the generator from the time of day.
void Randomize();

// A whole number from 0 to n - 1, drawn uniformly; 0 when n <= 0.
int Random(int n);

// Test seam: while set, Random(n) returns source(n) (clamped into 0..n-1) instead of drawing.
// Pass an empty function to go back to the real generator.
void SetRandomSource(std::function<int(int)> source);

} // namespace quental
