#include "core/curve25519.h"

#include "core/openssl.h"

namespace quilm::core::crypto {
namespace {

using namespace openssl;  // the few helpers that every caller of OpenSSL shares

constexpr int kElementSize = 32;
constexpr int kPrimeBits = 255;
constexpr BN_ULONG kPrimeOffset = 19;
constexpr BN_ULONG kCurveA = 486662;

Number number(BN_ULONG value = 0) {
    Number made(checked(BN_new()));
    BN_set_flags(made.get(), BN_FLG_CONSTTIME);
    check(BN_set_word(made.get(), value));
    return made;
}

// Arithmetic modulo 2^255 - 19, through those calls of OpenSSL that do not branch on their operands.
class Field {
public:
    Field() {
        check(BN_set_bit(prime_.get(), kPrimeBits));
        check(BN_sub_word(prime_.get(), kPrimeOffset));
        check(BN_MONT_CTX_set(montgomery_.get(), prime_.get(), scratch_.get()));
    }

    Number minus(BN_ULONG constant) const {
        Number negated(checked(BN_dup(prime_.get())));
        check(BN_sub_word(negated.get(), constant));
        return negated;
    }

    Number add(const Number& a, const Number& b) const {
        Number sum = number();
        check(BN_mod_add_quick(sum.get(), a.get(), b.get(), prime_.get()));
        return sum;
    }

    Number multiply(const Number& a, const Number& b) const {
        Number product = number();
        check(BN_to_montgomery(product.get(), a.get(), montgomery_.get(), scratch_.get()));
        check(
            BN_mod_mul_montgomery(product.get(), product.get(), b.get(), montgomery_.get(), scratch_.get()));
        return product;
    }

    Number invert(const Number& a) const { return power(a, minus(2)); }

    // 1 for a square and -1 for any other element but zero.
    Number legendre(const Number& a) const {
        const Number exponent = minus(1);
        check(BN_rshift1(exponent.get(), exponent.get()));
        return power(a, exponent);
    }

private:
    Number power(const Number& base, const Number& exponent) const {
        Number result = number();
        check(BN_mod_exp_mont_consttime(result.get(), base.get(), exponent.get(), prime_.get(),
                                        scratch_.get(), montgomery_.get()));
        return result;
    }

    Number prime_ = number();
    Owned<BN_CTX, BN_CTX_free> scratch_{checked(BN_CTX_secure_new())};
    Owned<BN_MONT_CTX, BN_MONT_CTX_free> montgomery_{checked(BN_MONT_CTX_new())};
};

Number read_element(Secret<kElementSize> bytes) {
    bytes.writable().back() &= 0x7F;
    Number element = number();
    checked(BN_lebin2bn(bytes.view().data(), kElementSize, element.get()));
    return element;
}

}  // namespace

std::optional<SharedSecret> x25519(const Secret<32>& scalar, ByteView u) {
    if (u.size() != kElementSize) {
        return std::nullopt;
    }
    using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
    const Key own(
        checked(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, scalar.view().data(), kElementSize)));
    const Key peer(checked(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u.data(), kElementSize)));
    const Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> exchange(checked(EVP_PKEY_CTX_new(own.get(), nullptr)));
    check(EVP_PKEY_derive_init(exchange.get()));

    // OpenSSL itself refuses to derive a product of zero.
    SharedSecret product;
    std::size_t size = kElementSize;
    if (EVP_PKEY_derive_set_peer(exchange.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(exchange.get(), product.writable().data(), &size) != 1) {
        return std::nullopt;
    }
    return product;
}

Secret<32> elligator2(const Secret<32>& element) {
    const Field field;
    const Number one = number(1);
    const Number r = read_element(element);
    const Number r_squared = field.multiply(r, r);

    // v = -A / (1 + 2r²); the divisor is never zero, because -1/2 is no square.
    const Number divisor = field.add(one, field.add(r_squared, r_squared));
    const Number v = field.multiply(field.minus(kCurveA), field.invert(divisor));
    const Number y_squared =
        field.multiply(v, field.add(one, field.multiply(v, field.add(v, number(kCurveA)))));

    // The point is at v if y² is a square, else at -v - A. The choice depends on the pair code, so it is
    // made by arithmetic and not by a branch: u = ±(v + A/2) - A/2.
    const Number centred = field.multiply(field.legendre(y_squared), field.add(v, number(kCurveA / 2)));
    const Number u = field.add(centred, field.minus(kCurveA / 2));

    Secret<kElementSize> encoded;
    check(BN_bn2lebinpad(u.get(), encoded.writable().data(), kElementSize) == kElementSize ? 1 : 0);
    return encoded;
}

}  // namespace quilm::core::crypto
