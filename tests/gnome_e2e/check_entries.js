// Loads both entry files of the extension outside the shell, the ES module
// one with the shell's resource:/// modules replaced by stand-ins (the
// Meta, Shell and St libraries are the real ones), and checks that each
// gives the shell the same extension: an object with enable() and
// disable() and nothing else of its own, made from the metadata the shell
// hands over.
// Usage: gjs -m check_entries.js MODULE_ENTRY_COPY IMPORTS_SEARCH_PATH
import {exit} from 'system';

const [moduleEntry, importsPath] = ARGV;
let failures = 0;
function check(condition, what) {
    print(`${condition ? 'ok' : 'FAIL'}: ${what}`);
    if (!condition)
        failures++;
}

function methodsOf(object) {
    const names = new Set();
    for (let p = Object.getPrototypeOf(object); p && p !== Object.prototype; p = Object.getPrototypeOf(p)) {
        for (const name of Object.getOwnPropertyNames(p)) {
            if (name !== 'constructor' && typeof object[name] === 'function')
                names.add(name);
        }
    }
    return [...names].sort();
}

const metadata = {uuid: 'vistrel@vistrel.invalid', 'vistrel-executable': '/usr/bin/vistrel'};
const module = await import(`file://${moduleEntry}`);
const {Extension} = await import(`file://${moduleEntry.replace(/[^/]+$/, '')}stubs/extensions/extension.js`);
check(typeof module.default === 'function', 'the ES module entry exports a class by default');
const fromModule = new module.default(metadata);
check(fromModule instanceof Extension, 'which extends the shell\'s Extension');
check(fromModule.metadata === metadata, 'and keeps the metadata it is given');

imports.searchPath.unshift(importsPath);
const legacy = imports.vistrel.extension;
check(typeof legacy.init === 'function', 'the imports entry has init()');
const fromImports = legacy.init();
check(fromImports._metadata['vistrel-executable'] === '/usr/bin/vistrel',
    'which makes the extension from its own metadata');

const moduleMethods = methodsOf(fromModule);
const importsMethods = methodsOf(fromImports);
check(JSON.stringify(moduleMethods) === JSON.stringify(['disable', 'enable']),
    `the ES module's extension has ${moduleMethods}`);
check(JSON.stringify(importsMethods) === JSON.stringify(moduleMethods),
    `the imports one has the same: ${importsMethods}`);
exit(failures === 0 ? 0 : 1);
