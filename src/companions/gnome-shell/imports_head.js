// GNOME Shell 43 and 44 load an extension as a script of the imports system.
const {Gio, GLib, Meta, Shell, St} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;
const ExtensionUtils = imports.misc.extensionUtils;
const System = imports.system;

