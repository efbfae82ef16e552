// The five ways an endpoint request fails, as the host names them, and what
// each means to the user: the failure views and the areas say them alike.

export const errorCodes = ['no-endpoint', 'refused', 'denied', 'incompatible', 'unidentified'] as const;

export type ErrorCode = (typeof errorCodes)[number];

export interface ErrorText {
  meaning: string;
  remedy: string;
}

/** What each error code means and what the user can do about it. */
export const errorTexts: Readonly<Record<ErrorCode, ErrorText>> = {
  'no-endpoint': {
    meaning: 'No Larkspire service was found on this machine.',
    remedy: 'It may not be installed. Reinstall, or contact your administrator.',
  },
  refused: {
    meaning: 'A Larkspire service is present but is not accepting connections.',
    remedy: 'Wait and try again, or ask an administrator to check the service.',
  },
  denied: {
    meaning:
      'The Larkspire service knows who you are, and this account is not permitted to read endpoint state.',
    remedy: 'Sign in as the intended user, or contact your administrator.',
  },
  unidentified: {
    meaning:
      'The connection reached the Larkspire service, and the service could not establish who was asking.',
    remedy:
      'This is a fault in the connection rather than a permission you lack. Restart the service, or contact your administrator.',
  },
  incompatible: {
    meaning: 'This client and the agent are outside their compatibility window.',
    remedy: 'Update this client, or the agent.',
  },
};

/** The texts of a code; a word that is none of the five reads as refused. */
export function errorTextOf(code: string): ErrorText {
  return Object.hasOwn(errorTexts, code) ? errorTexts[code as ErrorCode] : errorTexts.refused;
}
