
class VistrelExtension {
    constructor(metadata) {
        this._metadata = metadata;
        this._companion = null;
    }

    enable() {
        this._companion = new Companion(this._metadata);
        this._companion.start(Config.PACKAGE_VERSION);
    }

    disable() {
        this._companion.stop();
        this._companion = null;
    }
}

/* exported init */
function init() {
    return new VistrelExtension(ExtensionUtils.getCurrentExtension().metadata);
}
