// A file dropped on the window never replaces the game's page: the default
// action is cancelled before the page sees the event, and the page's own
// handlers (opening a dropped replay) still run.
for (const type of ['dragover', 'drop']) addEventListener(type, (e) => e.preventDefault(), true);
