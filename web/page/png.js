// The screenshot's indexed PNG (fast-png), loaded by the page once the editor is shown.
export { encode } from 'fast-png';
