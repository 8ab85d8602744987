#pragma once
// Copies between a cStackString and the list controls: FromObject replaces
// the items with the control's (each pushed, so the capacity applies),
// ToObject replaces the control's items with the stack's. A missing control
// records error 9.
#include "common/stack_string.h"

class QComboBox;
class QListWidget;

void FromObject(cStackString& stack, QListWidget* control);
void FromObject(cStackString& stack, QComboBox* control);
void ToObject(cStackString& stack, QListWidget* control);
void ToObject(cStackString& stack, QComboBox* control);
