
export default class VistrelExtension extends Extension {
    enable() {
        this._companion = new Companion(this.metadata);
        this._companion.start(Config.PACKAGE_VERSION);
    }

    disable() {
        this._companion.stop();
        this._companion = null;
    }
}
