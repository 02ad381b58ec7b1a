/* exported getCurrentExtension */
function getCurrentExtension() {
    return {metadata: {uuid: 'vistrel@vistrel.invalid', 'vistrel-executable': '/usr/bin/vistrel'}};
}
