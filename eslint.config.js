// ESLint for every JavaScript file: the page, its build tools, server and
// tests, the browser driver and the benchmarks.
import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['build/', 'dist/', 'node_modules/', 'obj-*/'] },
    js.configs.recommended,
    {
        rules: {
            eqeqeq: 'error',
            'no-shadow': 'error',
        },
    },
    {
        files: ['web/page/**/*.js'],
        languageOptions: { globals: globals.browser },
    },
    {
        files: ['web/page/service_worker.js'],
        languageOptions: { globals: globals.serviceworker },
    },
    {
        // Node.js programs that also hand functions to the page they drive,
        // which run there.
        files: ['**/*.mjs', 'eslint.config.js'],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
