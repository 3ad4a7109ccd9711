// Anchor of the precompiled-header library.
