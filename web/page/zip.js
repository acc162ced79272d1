// The folder's ZIP archive (fflate), loaded by the page when it is first wanted.
export { zipSync } from 'fflate';
