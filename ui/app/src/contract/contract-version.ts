/** The contract version this page speaks. */
export const contractVersion = '1.7';
