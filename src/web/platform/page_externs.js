/**
 * @fileoverview The names by which the page (page/instance.js and
 * page/standard_streams.js) reaches into the runtime's objects: the file
 * system's calls, and the device operations and stream field that the page's
 * own devices supply. The Closure pass of an optimised link renames every
 * property it is not told of; these it must keep.
 * @externs
 */

/** @const */
var quadrivuePageNames = {};
quadrivuePageNames.writeFile = function () {};
quadrivuePageNames.symlink = function () {};
quadrivuePageNames.makedev = function () {};
quadrivuePageNames.registerDevice = function () {};
quadrivuePageNames.mkdev = function () {};
quadrivuePageNames.open = function () {};
quadrivuePageNames.close = function () {};
quadrivuePageNames.write = function () {};
quadrivuePageNames.seekable;
