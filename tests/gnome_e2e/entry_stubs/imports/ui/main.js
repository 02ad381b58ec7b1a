/* exported wm, layoutManager */
var wm = null;
var layoutManager = null;
