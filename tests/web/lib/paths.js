// Where the tests find the repository and the built site.
import path from 'node:path';

export const REPO = path.resolve(import.meta.dirname, '..', '..', '..');
export const WEB_DIR = process.env.QUADRIVUE_WEB_DIR ?? path.join(REPO, 'build-web');
