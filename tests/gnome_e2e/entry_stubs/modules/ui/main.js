// Stands in for the shell's ui/main.js: the entry only names it at load.
export const wm = null;
export const layoutManager = null;
