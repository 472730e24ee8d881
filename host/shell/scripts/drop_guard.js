// A file dropped on the window is taken by the shell and never replaces the
// game's page.
for (const type of ['dragover', 'drop']) addEventListener(type, (e) => e.preventDefault(), true);
