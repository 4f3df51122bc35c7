/*
 * Ties a timer on the form's window to this object's lifetime.
 */
#include "ui/timer.h"

#include "ui/form.h"

Timer::Timer(Form& owner, UINT interval) : owner_(owner) {
    owner.AddTimer(*this, interval);
}

Timer::~Timer() {
    owner_.RemoveTimer(*this);
}
