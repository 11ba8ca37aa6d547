// The application's embedded files: icon, About page and its picture.
#pragma once

// Registers them with the resource system; safe to call more than once. The
// windows call it, since a static library's resources are linked in only
// when something refers to them.
void LoadAppResources();
