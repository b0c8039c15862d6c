// ESLint over the page's modules (src/web/page) and their tests, run from the
// repository's root by scripts/lint-web.sh:
//   node_modules/.bin/eslint --config tests/web/eslint.config.js
// The recommended rules, and a few more that catch real faults here.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {
    ignores: ['**/node_modules/', 'build*/'],
  },
  js.configs.recommended,
  {
    rules: {
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-shadow': 'error',
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
      'no-implicit-globals': 'error',
    },
  },
  {
    files: ['src/web/page/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      globals: {
        ...globals.browser,
        // quadrivue.js, a classic script before the page's modules.
        createQuadrivue: 'readonly',
      },
    },
  },
  {
    // Not a module: it runs where the modules cannot.
    files: ['src/web/page/unstarted.js'],
    languageOptions: { sourceType: 'script' },
    rules: { 'no-var': 'off' },
  },
  {
    files: ['scripts/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  {
    files: ['tests/web/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      // Node, and the browser's for the functions that run in the page.
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
