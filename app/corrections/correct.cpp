// The correction window.
