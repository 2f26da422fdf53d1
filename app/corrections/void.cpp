// The void window.
