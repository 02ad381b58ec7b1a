// The base class GNOME Shell 45 and later give an extension: it keeps the
// metadata the shell read.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
