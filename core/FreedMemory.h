#pragma once
// Hands the heap's free memory back to the system after work that takes a lot for a
// moment (reading the reminder file, sorting the list), so that a resident program keeps
// only what it holds.

void returnFreedMemory();
